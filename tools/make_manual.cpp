// Writes the manual page galeplot(1) and the bash completion of galeplot from the program's own
// help: its usage, description and tables (shell/program_help.h) and the subcommand table with
// each subcommand's --help (shell/cli.h). The build runs it, so both follow every subcommand
// and option as it is added.
//
//   make_manual <galeplot.1> <completion script> <version> <date YYYY-MM-DD>
#include "platform/data_folders.h"
#include "shell/cli.h"
#include "shell/program_help.h"

#include <cctype>
#include <fstream>
#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

using galeplot::HelpEntry;
using galeplot::HelpSection;
using galeplot::SubcommandHelp;

// ---- roff ----------------------------------------------------------------------------------

// Text as roff reads it: backslashes escaped, every hyphen written as the minus sign that can
// be typed (options, file names and coordinates are copied from the page), and a line that would
// begin with a control character made plain.
std::string roffText(std::string_view text) {
  std::string out;
  for (const char c : text) {
    if (c == '\\')
      out += "\\e";
    else if (c == '-')
      out += "\\-";
    else
      out += c;
  }
  if (!out.empty() && (out.front() == '.' || out.front() == '\''))
    out.insert(0, "\\&");
  return out;
}

// The paragraphs of a help text: lines joined, blank lines between paragraphs kept as breaks.
std::vector<std::string> paragraphsOf(std::string_view text) {
  std::vector<std::string> paragraphs(1);
  std::istringstream lines{std::string(text)};
  for (std::string line; std::getline(lines, line);) {
    const std::size_t start = line.find_first_not_of(' ');
    if (start == std::string::npos) {
      if (!paragraphs.back().empty())
        paragraphs.emplace_back();
      continue;
    }
    if (!paragraphs.back().empty())
      paragraphs.back() += ' ';
    paragraphs.back() += line.substr(start);
  }
  if (paragraphs.back().empty())
    paragraphs.pop_back();
  return paragraphs;
}

// A usage line: the program's name in bold, the rest as it is.
std::string synopsisLine(std::string_view line) {
  const std::size_t start = line.find_first_not_of(' ');
  line.remove_prefix(start == std::string_view::npos ? line.size() : start);
  std::string out;
  if (line.substr(0, 9) == "galeplot ")
    out = "\\fBgaleplot\\fR " + roffText(line.substr(9));
  else
    out = "  " + roffText(line);
  return out;
}

// An entry's term: an option's name in bold and its argument in italics; a key or a file bold.
std::string termText(std::string_view term) {
  const std::size_t space = term.find(' ');
  if (term.substr(0, 2) == "--" && space != std::string_view::npos)
    return "\\fB" + roffText(term.substr(0, space)) + "\\fR \\fI" +
           roffText(term.substr(space + 1)) + "\\fR";
  return "\\fB" + roffText(term) + "\\fR";
}

void writeEntries(std::ostream &out, std::span<const HelpEntry> entries) {
  for (const HelpEntry &entry : entries)
    out << ".TP\n" << termText(entry.term) << "\n" << roffText(entry.meaning) << "\n";
}

void writeManual(std::ostream &out, const std::string &version, const std::string &date,
                 const std::vector<SubcommandHelp> &subcommands) {
  out << ".\\\" galeplot(1), written by tools/make_manual from the program's own help.\n"
      << ".TH GALEPLOT 1 \"" << date << "\" \"GALEPLOT " << version << "\" \"User Commands\"\n"
      << ".SH NAME\ngaleplot \\- " << roffText(galeplot::PROGRAM_SUMMARY) << "\n"
      << ".SH SYNOPSIS\n.nf\n";
  std::istringstream usage{std::string(galeplot::PROGRAM_USAGE)};
  for (std::string line; std::getline(usage, line);)
    out << synopsisLine(line.rfind("usage: ", 0) == 0 ? line.substr(7) : line) << "\n";
  out << ".fi\n.SH DESCRIPTION\n";
  bool first = true;
  for (const std::string &paragraph :
       paragraphsOf(galeplot::programDescription(galeplot::installedDataFolder()))) {
    out << (first ? "" : ".PP\n") << roffText(paragraph) << "\n";
    first = false;
  }

  std::string lastSection;
  for (const HelpSection &section : galeplot::programHelpSections()) {
    if (section.manualTitle != lastSection)
      out << ".SH " << section.manualTitle << "\n";
    if (section.manualTitle == "KEYS")
      out << ".SS " << roffText(section.title) << "\n";
    lastSection = section.manualTitle;
    writeEntries(out, section.entries);
    // The subcommands follow the program's own options.
    if (section.manualTitle != "OPTIONS")
      continue;
    out << ".SH SUBCOMMANDS\n"
        << "Each subcommand does one piece of the program's work for scripts and exits with the "
           "statuses below; \\fBgaleplot\\fR \\fISUBCOMMAND\\fR \\fB\\-\\-help\\fR shows its "
           "text.\n";
    for (const SubcommandHelp &command : subcommands) {
      out << ".SS " << roffText(command.name) << "\n.nf\n";
      std::istringstream lines{std::string(command.synopsis)};
      for (std::string line; std::getline(lines, line);)
        out << synopsisLine(line) << "\n";
      out << ".fi\n";
      for (const std::string &paragraph : paragraphsOf(command.description))
        out << ".PP\n" << roffText(paragraph) << "\n";
    }
  }
  out << ".SH SEE ALSO\n"
      << "The README, \\fI/usr/share/doc/galeplot/README.md\\fR, describes the formats the "
         "program reads and writes, with their units, and where its data come from.\n";
}

// ---- bash completion -----------------------------------------------------------------------

// What an option's value is completed with, read from the synopsis beside it: its words
// (--format geojson|kml), folders (DIR), files (FILE, NAME.STM, FILE.png), or nothing (a
// number, a place, a time). Names are read a line each (mapfile), so that one with a blank or a
// character the shell would expand stays one answer.
std::string valueCompletion(std::string_view synopsis, std::string_view option) {
  std::size_t at = 0;
  while ((at = synopsis.find(option, at)) != std::string_view::npos) {
    const std::size_t end = at + option.size();
    if (end < synopsis.size() && synopsis[end] == ' ') {
      std::string_view value = synopsis.substr(end + 1);
      value = value.substr(0, value.find_first_of(" ]\n"));
      if (value.find('|') != std::string_view::npos &&
          std::islower(static_cast<unsigned char>(value.front()))) {
        std::string words(value);
        for (char &c : words)
          if (c == '|')
            c = ' ';
        return "COMPREPLY=($(compgen -W \"" + words + "\" -- \"$cur\"))";
      }
      if (value == "DIR")
        return "mapfile -t COMPREPLY < <(compgen -d -- \"$cur\")";
      // FILE, FILE.png, NAME.STM: a file; a number, a range (3..7), a place: nothing.
      const std::size_t dot = value.find('.');
      if (value.find("FILE") != std::string_view::npos ||
          (dot != std::string_view::npos && dot + 1 < value.size() &&
           std::isalpha(static_cast<unsigned char>(value[dot + 1]))))
        return "mapfile -t COMPREPLY < <(compgen -f -- \"$cur\")";
      return "COMPREPLY=()";
    }
    at = end;
  }
  return "mapfile -t COMPREPLY < <(compgen -f -- \"$cur\")";
}

// The program's own options and their synopsis, as the tables give them.
std::vector<galeplot::OptionSpec> programOptions(std::string &synopsis) {
  std::vector<galeplot::OptionSpec> options;
  synopsis = std::string(galeplot::PROGRAM_USAGE);
  for (const HelpEntry &entry : galeplot::programHelpSections().front().entries) {
    if (entry.term.substr(0, 2) != "--")
      continue; // FILE...: the files the program takes in
    const std::size_t space = entry.term.find(' ');
    options.push_back({entry.term.substr(0, space), space != std::string_view::npos});
    synopsis += " " + std::string(entry.term);
  }
  return options;
}

void writeCompletion(std::ostream &out, const std::vector<SubcommandHelp> &subcommands) {
  std::string programSynopsis;
  const std::vector<galeplot::OptionSpec> program = programOptions(programSynopsis);
  auto names = [](const std::vector<galeplot::OptionSpec> &options) {
    std::string text;
    for (const galeplot::OptionSpec &option : options)
      text += (text.empty() ? "" : " ") + std::string(option.name);
    return text;
  };
  std::string commands;
  for (const SubcommandHelp &command : subcommands)
    commands += (commands.empty() ? "" : " ") + std::string(command.name);

  out << "# bash completion of galeplot(1), written by tools/make_manual from the program's\n"
         "# subcommand table: the subcommands, their options and the values of those options.\n"
         "_galeplot() {\n"
         "  local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD-1]}\n"
         "  local command=${COMP_WORDS[1]} options\n"
         "  [ \"$COMP_CWORD\" -eq 1 ] && command=\n"
         "  case $command in\n";
  for (const SubcommandHelp &command : subcommands)
    out << "  " << command.name << ") options=\"" << names(command.options) << "\" ;;\n";
  out << "  *) command= options=\"" << names(program) << "\" ;;\n"
      << "  esac\n"
      << "  case \"$command $prev\" in\n";
  auto values = [&](std::string_view command, std::string_view synopsis,
                    const std::vector<galeplot::OptionSpec> &options) {
    for (const galeplot::OptionSpec &option : options)
      if (option.takesValue)
        out << "  \"" << command << " " << option.name << "\") "
            << valueCompletion(synopsis, option.name) << "; return ;;\n";
  };
  for (const SubcommandHelp &command : subcommands)
    values(command.name, command.synopsis, command.options);
  values("", programSynopsis, program);
  out << "  esac\n"
      << "  if [[ $cur == -* ]]; then\n"
      << "    COMPREPLY=($(compgen -W \"$options\" -- \"$cur\"))\n"
      << "  elif [ \"$COMP_CWORD\" -eq 1 ]; then\n"
      << "    COMPREPLY=($(compgen -W \"" << commands << "\" -- \"$cur\"))\n"
      << "  else\n"
      << "    mapfile -t COMPREPLY < <(compgen -f -- \"$cur\")\n"
      << "  fi\n"
      << "}\n"
      << "complete -o filenames -F _galeplot galeplot\n";
}

bool writeFile(const std::string &path, const std::string &text) {
  std::ofstream file(path, std::ios::binary);
  file << text;
  file.close();
  if (!file) {
    std::cerr << "make_manual: cannot write " << path << "\n";
    return false;
  }
  return true;
}

} // namespace

int main(int argc, char **argv) {
  if (argc != 5) {
    std::cerr << "usage: make_manual <galeplot.1> <completion script> <version> <date>\n";
    return 2;
  }
  const std::vector<SubcommandHelp> subcommands = galeplot::subcommandHelps();
  std::ostringstream manual, completion;
  writeManual(manual, argv[3], argv[4], subcommands);
  writeCompletion(completion, subcommands);
  return writeFile(argv[1], manual.str()) && writeFile(argv[2], completion.str()) ? 0 : 1;
}
