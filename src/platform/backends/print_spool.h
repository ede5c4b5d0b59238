// Hands a print job to the system's print spooler.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace galeplot {

// Starts the command (by default `lp`, found on the PATH, run without a shell), writes the
// lines to its standard input, one per line, and waits for it. A command that cannot be
// started or that fails raises RuntimeError(ERR_DEVICE_FAULT).
void spoolPrintJob(const std::vector<std::string> &lines,
                   const std::vector<std::string> &command = {"lp"});
// The same for a document of its own kind (a PDF), its bytes written as they are.
void spoolPrintDocument(std::string_view bytes, const std::vector<std::string> &command = {"lp"});

} // namespace galeplot
