// The SDL2 window. The console's memory is turned into a picture with renderScreen (text
// screens 640 x 400, the graphics screen 640 x 480), uploaded to a texture and stretched into
// the window at 4:3. Blinking cells are blanked to their background in the off half of each
// half-second. Keys arrive as text input for printable characters and as key-down events for
// the rest; tones are square waves made in the audio callback. Files dropped on the window come
// as SDL's drop events, a drop's files between its begin and complete events.
//
// libSDL2 is opened with dlopen when the window opens, so that runs without a window (the
// subcommands, --headless) never load it and the forty-odd libraries it pulls in. SDL's headers
// give the types; every function is called through the one table below.
#include "platform/backends/sdl_window.h"

#include "platform/backends/print_spool.h"
#include "platform/end_signals.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "platform/png.h"

#include <SDL.h>
#include <dlfcn.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <iterator>
#include <utility>
#include <vector>

namespace galeplot {

namespace {

constexpr const char *SDL_LIBRARY = "libSDL2-2.0.so.0";

// The SDL functions the window calls, without their SDL_ prefix.
#define GALEPLOT_SDL_FUNCTIONS(X)                                                                  \
  X(CloseAudioDevice)                                                                              \
  X(CreateRenderer)                                                                                \
  X(CreateTexture)                                                                                 \
  X(CreateWindow)                                                                                  \
  X(Delay)                                                                                         \
  X(DestroyRenderer)                                                                               \
  X(DestroyTexture)                                                                                \
  X(DestroyWindow)                                                                                 \
  X(EventState)                                                                                    \
  X(GetCurrentVideoDriver)                                                                         \
  X(GetDisplayUsableBounds)                                                                        \
  X(GetError)                                                                                      \
  X(GetKeyFromName)                                                                                \
  X(GetRendererOutputSize)                                                                         \
  X(GetTicks64)                                                                                    \
  X(GetWindowBordersSize)                                                                          \
  X(GetWindowFlags)                                                                                \
  X(Init)                                                                                          \
  X(InitSubSystem)                                                                                 \
  X(LockAudioDevice)                                                                               \
  X(OpenAudioDevice)                                                                               \
  X(PauseAudioDevice)                                                                              \
  X(PollEvent)                                                                                     \
  X(Quit)                                                                                          \
  X(RenderClear)                                                                                   \
  X(RenderCopy)                                                                                    \
  X(RenderPresent)                                                                                 \
  X(SetHint)                                                                                       \
  X(SetRenderDrawColor)                                                                            \
  X(SetWindowFullscreen)                                                                           \
  X(SetWindowMinimumSize)                                                                          \
  X(SetWindowPosition)                                                                             \
  X(SetWindowSize)                                                                                 \
  X(SetWindowTitle)                                                                                \
  X(ShowMessageBox)                                                                                \
  X(StartTextInput)                                                                                \
  X(UnlockAudioDevice)                                                                             \
  X(UpdateTexture)                                                                                 \
  X(WaitEventTimeout)                                                                              \
  X(free)

struct SdlLibrary {
#define GALEPLOT_SDL_MEMBER(name) decltype(&::SDL_##name) name = nullptr;
  GALEPLOT_SDL_FUNCTIONS(GALEPLOT_SDL_MEMBER)
#undef GALEPLOT_SDL_MEMBER
};

SdlLibrary sdl;

// Opens libSDL2 and fills the table once; a message when the library or a function is missing.
// The library stays loaded to the end of the process: the sound and desktop libraries it pulls
// in are not all safe to unload.
std::optional<std::string> loadSdl() {
  static void *handle = nullptr;
  if (handle)
    return std::nullopt;
  void *opened = ::dlopen(SDL_LIBRARY, RTLD_NOW | RTLD_LOCAL);
  if (!opened)
    return std::string("cannot load the window library ") + SDL_LIBRARY + " (" + ::dlerror() +
           "); on Debian it comes with the package libsdl2-2.0-0";
  SdlLibrary loaded;
#define GALEPLOT_SDL_RESOLVE(name)                                                                 \
  loaded.name = reinterpret_cast<decltype(loaded.name)>(::dlsym(opened, "SDL_" #name));            \
  if (!loaded.name)                                                                                \
    return std::string(SDL_LIBRARY) + " has no SDL_" #name ": SDL 2.0.18 or later is needed";
  GALEPLOT_SDL_FUNCTIONS(GALEPLOT_SDL_RESOLVE)
#undef GALEPLOT_SDL_RESOLVE
  sdl = loaded;
  handle = opened;
  return std::nullopt;
}

// ALSA tells of every device it cannot find on standard error: five to eight lines on a machine
// without a sound card, where one line of ours says all. Its reporter is replaced by one that says
// nothing; SDL opens the same library by the same name and so uses it too.
void quietAlsaError(const char *, int, const char *, int, const char *, ...) {}

void quietAlsa() {
  void *alsa = ::dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
  if (!alsa)
    return;
  using ErrorHandler = void (*)(const char *, int, const char *, int, const char *, ...);
  using SetErrorHandler = int (*)(ErrorHandler);
  if (auto setHandler =
          reinterpret_cast<SetErrorHandler>(::dlsym(alsa, "snd_lib_error_set_handler")))
    setHandler(&quietAlsaError);
}

// The largest rectangle of 4:3 (in whole steps of 4 x 3 pixels) that fits in an area, in its
// middle.
SDL_Rect fourByThreeIn(const SDL_Rect &area) {
  const int steps = std::max(1, std::min(area.w / 4, area.h / 3));
  const int width = 4 * steps, height = 3 * steps;
  return {area.x + (area.w - width) / 2, area.y + (area.h - height) / 2, width, height};
}

constexpr Uint32 BLINK_HALF_PERIOD_MS = 250; // on and off four times a second: 2 Hz
constexpr Uint32 IDLE_SLEEP_MS = 10;
constexpr Uint32 FRAME_INTERVAL_MS = 15; // busy poll loops redraw at most this often
constexpr int AUDIO_RATE = 44100;
constexpr double BEEP_HZ = 800;
constexpr double BEEP_SECONDS = 0.25;
constexpr Uint64 FALLBACK_CLOSE_MS = 5000;
constexpr Uint64 FRAME_FIT_MS = 2000;
constexpr Uint64 TITLE_NOTE_MS = 3000;

} // namespace

struct WindowBackend::Impl {
  SDL_Window *window = nullptr;
  SDL_Renderer *renderer = nullptr;
  SDL_Texture *texture = nullptr;
  SDL_AudioDeviceID audio = 0;
  bool audioTried = false;

  // Audio state, shared with the callback under SDL_LockAudioDevice.
  double toneHz = 0;
  long toneSamplesLeft = 0;
  double tonePhase = 0;

  std::optional<double> clockStart;
  Uint64 ticksAtStart = 0;
  std::function<bool()> mayClose;
  bool questionBoxFailed = false; // a box could not be shown since the close request came

  std::string programTitle;              // what the program has the title say
  std::string shownTitle = WINDOW_TITLE; // what it says
  std::vector<DroppedFiles> drops;       // not yet taken by the program
  std::optional<DroppedFiles> dropping;  // the files of a drop still coming in

  bool closeRequested = false;
  EndReason endReason = EndReason::WindowClosed;
  Uint64 fallbackCloseUntil = 0; // a second close request before this ends the program
  Uint64 titleNoteUntil = 0;     // the title shows a note until this
  SDL_Rect usable{};             // the display's usable area when the window opened
  Uint64 frameFitUntil = 0;      // the window is fitted to its frame until this, once
  bool needsRender = true;
  std::uint64_t shownRevision = ~0ULL;
  bool shownBlinkOn = true;
  Uint64 lastPresentTicks = 0;
  int pictureWidth = GRAPHICS_WIDTH;
  int pictureHeight = GRAPHICS_HEIGHT;

  std::array<std::array<std::uint8_t, 3>, 16> textRgb{}; // text colours as 8-bit RGB
  std::vector<std::string> printJob;

  ~Impl() {
    if (audio)
      sdl.CloseAudioDevice(audio);
    if (texture)
      sdl.DestroyTexture(texture);
    if (renderer)
      sdl.DestroyRenderer(renderer);
    if (window)
      sdl.DestroyWindow(window);
    sdl.Quit();
  }

  static void audioCallback(void *self, Uint8 *stream, int length) {
    static_cast<Impl *>(self)->fillAudio(reinterpret_cast<Sint16 *>(stream),
                                         length / static_cast<int>(sizeof(Sint16)));
  }

  void fillAudio(Sint16 *samples, int count) {
    constexpr Sint16 AMPLITUDE = 6000;
    for (int i = 0; i < count; ++i) {
      if (toneSamplesLeft > 0 && toneHz > 0) {
        samples[i] = tonePhase < 0.5 ? AMPLITUDE : static_cast<Sint16>(-AMPLITUDE);
        tonePhase += toneHz / AUDIO_RATE;
        tonePhase -= std::floor(tonePhase);
        --toneSamplesLeft;
      } else {
        samples[i] = 0;
      }
    }
  }

  // Sound starts with the first tone: a program that plays none never touches the sound system.
  // No sound device is no reason not to run: tones are then silent, as said once.
  void openAudio() {
    audioTried = true;
    quietAlsa();
    if (sdl.InitSubSystem(SDL_INIT_AUDIO) == 0) {
      SDL_AudioSpec wanted{};
      wanted.freq = AUDIO_RATE;
      wanted.format = AUDIO_S16SYS;
      wanted.channels = 1;
      wanted.samples = 512;
      wanted.callback = &Impl::audioCallback;
      wanted.userdata = this;
      audio = sdl.OpenAudioDevice(nullptr, 0, &wanted, nullptr, 0);
    }
    if (audio)
      sdl.PauseAudioDevice(audio, 0);
    else
      std::fputs("galeplot: no sound device: tones are silent\n", stderr);
  }

  void sound(double hz, double seconds) {
    if (!audioTried && hz > 0)
      openAudio();
    if (!audio)
      return;
    sdl.LockAudioDevice(audio);
    toneHz = hz;
    toneSamplesLeft = hz > 0 ? static_cast<long>(seconds * AUDIO_RATE) : 0;
    sdl.UnlockAudioDevice(audio);
  }

  // The 16 text colours as the picture renderer converts them, so that blanked blinking cells
  // match the cells around them.
  void computeTextColours() {
    std::vector<std::uint8_t> pixels(GRAPHICS_WIDTH * GRAPHICS_HEIGHT, 0);
    std::array<std::array<std::uint8_t, 3>, 16> levels{};
    for (int colour = 0; colour < 16; ++colour) {
      pixels[static_cast<std::size_t>(colour)] = static_cast<std::uint8_t>(colour);
      levels[static_cast<std::size_t>(colour)] = textColourLevels(colour);
    }
    std::vector<std::uint8_t> rgb(pixels.size() * 3);
    pixelsToRgb(pixels.data(), levels, rgb.data());
    for (std::size_t colour = 0; colour < 16; ++colour)
      for (std::size_t c = 0; c < 3; ++c)
        textRgb[colour][c] = rgb[colour * 3 + c];
  }

  static bool blinkPhaseOn() { return (sdl.GetTicks64() / BLINK_HALF_PERIOD_MS) % 2 == 0; }

  static bool hasBlinkingCells(const Console &console) {
    if (console.isGraphics())
      return false;
    for (int row = 1; row <= console.rows(); ++row)
      for (int column = 1; column <= console.columns(); ++column)
        if (console.cell(row, column).attr & 0x80)
          return true;
    return false;
  }

  void renderPicture(const Console &console, bool blinkOn) {
    RgbImage image = renderScreen(console);
    if (!blinkOn && !console.isGraphics()) {
      int cellWidth = image.width / console.columns();
      int cellHeight = image.height / console.rows();
      for (int row = 1; row <= console.rows(); ++row)
        for (int column = 1; column <= console.columns(); ++column) {
          const TextCell &cell = console.cell(row, column);
          if (!(cell.attr & 0x80))
            continue;
          const auto &background = textRgb[(cell.attr >> 4) & 7];
          for (int y = 0; y < cellHeight; ++y)
            for (int x = 0; x < cellWidth; ++x) {
              std::size_t at = (static_cast<std::size_t>((row - 1) * cellHeight + y) *
                                    static_cast<std::size_t>(image.width) +
                                static_cast<std::size_t>((column - 1) * cellWidth + x)) *
                               3;
              std::copy(background.begin(), background.end(),
                        image.rgb.begin() + static_cast<long>(at));
            }
        }
    }
    pictureWidth = image.width;
    pictureHeight = image.height;
    SDL_Rect area{0, 0, image.width, image.height};
    sdl.UpdateTexture(texture, &area, image.rgb.data(), image.width * 3);
  }

  // Shows the console when it changed, the blink phase turned or the window needs it.
  // Unless forced, a busy poll loop redraws at most once a frame interval.
  void present(const Console &console, bool force) {
    Uint64 ticks = sdl.GetTicks64();
    if (!force && ticks - lastPresentTicks < FRAME_INTERVAL_MS)
      return;
    bool blinkOn = blinkPhaseOn();
    bool changed = console.revision() != shownRevision;
    bool blinkTurned = blinkOn != shownBlinkOn && hasBlinkingCells(console);
    if (!changed && !blinkTurned && !needsRender)
      return;
    renderPicture(console, blinkOn);
    shownRevision = console.revision();
    shownBlinkOn = blinkOn;
    needsRender = false;
    lastPresentTicks = ticks;

    // The drawable's own pixels, more than the window's size on a high-density display; the
    // picture takes the largest 4:3 area of them, black bars around. Text screens are stretched
    // to it as a monitor would.
    int outputWidth = 0, outputHeight = 0;
    sdl.GetRendererOutputSize(renderer, &outputWidth, &outputHeight);
    SDL_Rect source{0, 0, pictureWidth, pictureHeight};
    SDL_Rect target = fourByThreeIn({0, 0, outputWidth, outputHeight});
    sdl.SetRenderDrawColor(renderer, 0, 0, 0, 255);
    sdl.RenderClear(renderer);
    sdl.RenderCopy(renderer, texture, &source, &target);
    sdl.RenderPresent(renderer);
  }

  void showTitle(const std::string &title) {
    if (title == shownTitle)
      return;
    sdl.SetWindowTitle(window, title.c_str());
    shownTitle = title;
  }

  // Says something in the title bar for a while; the title returns to the program's after.
  void showTitleNote(const std::string &note, Uint64 durationMs) {
    showTitle(windowTitleText(note));
    titleNoteUntil = sdl.GetTicks64() + durationMs;
  }

  void setProgramTitle(const std::string &text) {
    programTitle = text;
    if (!titleNoteUntil)
      showTitle(windowTitleText(programTitle));
  }

  void expireTitleNote() {
    if (titleNoteUntil && sdl.GetTicks64() >= titleNoteUntil) {
      titleNoteUntil = 0;
      showTitle(windowTitleText(programTitle));
    }
  }

  void endWith(EndReason reason) {
    closeRequested = true;
    endReason = reason;
  }

  // A close request ends the program when the callback agrees (at once without one). When the
  // callback's question could not be shown, the question has gone to standard error and the
  // title, and a second request within a few seconds ends the program: a forced close.
  void askToClose() {
    if (fallbackCloseUntil && sdl.GetTicks64() < fallbackCloseUntil) {
      endWith(EndReason::ForcedClose);
      return;
    }
    questionBoxFailed = false;
    if (!mayClose || mayClose()) {
      endWith(EndReason::WindowClosed);
      return;
    }
    if (!questionBoxFailed)
      return;
    std::fprintf(stderr, "Close the window again within %d seconds to end all the same.\n",
                 static_cast<int>(FALLBACK_CLOSE_MS / 1000));
    showTitleNote("close again within " + std::to_string(FALLBACK_CLOSE_MS / 1000) +
                      " seconds to end",
                  FALLBACK_CLOSE_MS);
    fallbackCloseUntil = sdl.GetTicks64() + FALLBACK_CLOSE_MS;
  }

  // A box over the window with its buttons, left to right; the id of the button chosen, or
  // nothing when the box cannot be shown (an X server without fonts, say): the text then goes
  // to standard error.
  template <std::size_t N>
  std::optional<int> showBox(Uint32 kind, const std::string &text,
                             const SDL_MessageBoxButtonData (&buttons)[N]) {
    SDL_MessageBoxData box{kind | SDL_MESSAGEBOX_BUTTONS_LEFT_TO_RIGHT,
                           window,
                           WINDOW_TITLE,
                           text.c_str(),
                           static_cast<int>(N),
                           buttons,
                           nullptr};
    int chosen = 0;
    needsRender = true;
    if (sdl.ShowMessageBox(&box, &chosen) == 0)
      return chosen;
    questionBoxFailed = true;
    std::fprintf(stderr, "galeplot: %s\n(the %s box cannot be shown: %s)\n", text.c_str(),
                 N > 1 ? "question" : "message", sdl.GetError());
    return std::nullopt;
  }

  void takeDropEvent(const SDL_DropEvent &drop) {
    switch (drop.type) {
    case SDL_DROPBEGIN:
      dropping.emplace();
      break;
    case SDL_DROPFILE:
      if (!dropping)
        dropping.emplace();
      dropping->push_back(drop.file);
      break;
    case SDL_DROPCOMPLETE:
      if (dropping && !dropping->empty())
        drops.push_back(std::move(*dropping));
      dropping.reset();
      break;
    default:
      break;
    }
    if (drop.file)
      sdl.free(drop.file);
  }

  void handleEvent(Console &console, const SDL_Event &event) {
    switch (event.type) {
    case SDL_QUIT:
      askToClose();
      break;
    case SDL_TEXTINPUT:
      for (const char *text = event.text.text; *text; ++text) {
        unsigned char ch = static_cast<unsigned char>(*text);
        if (ch >= 32 && ch < 127)
          console.pushKey(std::string(1, static_cast<char>(ch)));
      }
      break;
    case SDL_KEYDOWN:
      handleKeyDown(console, event.key);
      break;
    case SDL_DROPBEGIN:
    case SDL_DROPFILE:
    case SDL_DROPTEXT:
    case SDL_DROPCOMPLETE:
      takeDropEvent(event.drop);
      break;
    case SDL_WINDOWEVENT:
      if (event.window.event == SDL_WINDOWEVENT_EXPOSED ||
          event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
          event.window.event == SDL_WINDOWEVENT_SHOWN)
        needsRender = true;
      break;
    default:
      break;
    }
  }

  // F12: a picture of the screen for the user, named in the title for a while.
  void saveScreenPicture(const Console &console) {
    const std::string name = nextScreenPictureName();
    try {
      writeScreenPng(name, console);
      showTitleNote("saved " + name, TITLE_NOTE_MS);
    } catch (const RuntimeError &error) {
      std::fprintf(stderr, "galeplot: cannot write %s: %s\n", name.c_str(),
                   errorCondition(error.number()));
      showTitleNote("cannot write " + name, TITLE_NOTE_MS);
    }
  }

  // A window manager's frame (title bar, borders) comes on top of the window's size, and is
  // known only once the manager has framed the window; then, in the first seconds, the window
  // shrinks once so that the frame too fits the usable area.
  void fitFrameInto() {
    if (!frameFitUntil)
      return;
    if (sdl.GetTicks64() > frameFitUntil) {
      frameFitUntil = 0;
      return;
    }
    int top = 0, left = 0, bottom = 0, right = 0;
    if (sdl.GetWindowBordersSize(window, &top, &left, &bottom, &right) != 0 ||
        top + left + bottom + right == 0)
      return;
    frameFitUntil = 0;
    const SDL_Rect place = fourByThreeIn(
        {usable.x + left, usable.y + top, usable.w - left - right, usable.h - top - bottom});
    sdl.SetWindowSize(window, place.w, place.h);
    sdl.SetWindowPosition(window, place.x, place.y);
    needsRender = true;
  }

  // F11 switches between the window and the whole screen; like F12 the program never sees it.
  void switchFullScreen() {
    const bool full = (sdl.GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    sdl.SetWindowFullscreen(window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    needsRender = true;
  }

  void handleKeyDown(Console &console, const SDL_KeyboardEvent &key) {
    const SDL_Keycode sym = key.keysym.sym;
    // F11 and F12 belong to the window; the program never sees them.
    if (sym == SDLK_F11) {
      if (!key.repeat)
        switchFullScreen();
      return;
    }
    if (sym == SDLK_F12) {
      saveScreenPicture(console);
      return;
    }
    if (sym == SDLK_KP_ENTER) {
      console.pushKey(std::string(1, KEY_ENTER));
      return;
    }
    for (const NamedKey &named : NAMED_KEYS)
      if (sdl.GetKeyFromName(std::string(named.windowName).c_str()) == sym) {
        console.pushKey(namedKeyText(named));
        return;
      }
  }

  void drainEvents(Console &console) {
    SDL_Event event;
    while (sdl.PollEvent(&event))
      handleEvent(console, event);
    fitFrameInto();
    expireTitleNote();
  }

  void endIfClosed() const {
    endIfSignalled();
    if (closeRequested)
      throw ProgramEnd{endReason};
  }
};

std::unique_ptr<WindowBackend> WindowBackend::open(const WindowOptions &options,
                                                   OpenFailure &failure) {
  std::string &error = failure.message;
  if (std::optional<std::string> problem = loadSdl()) {
    failure = {*problem, true};
    return nullptr;
  }
  // The program's own handlers of SIGTERM, SIGINT and SIGHUP stay: they end it without a question.
  sdl.SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  if (sdl.Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    error = std::string("cannot open a window: ") + sdl.GetError();
    sdl.Quit();
    return nullptr;
  }
  // Without a display SDL falls back to drivers that draw nowhere; a window nobody can see
  // would wait for keys for ever. They count only when asked for by name.
  const std::string driver = sdl.GetCurrentVideoDriver() ? sdl.GetCurrentVideoDriver() : "";
  const char *requested = std::getenv("SDL_VIDEODRIVER");
  if ((driver == "offscreen" || driver == "dummy") && !(requested && driver == requested)) {
    error = "cannot open a window: no display";
    sdl.Quit();
    return nullptr;
  }
  auto impl = std::make_unique<Impl>();
  // Files may be dropped on the window (XDND on X11); dropped text is not wanted.
  sdl.EventState(SDL_DROPFILE, SDL_ENABLE);
  sdl.EventState(SDL_DROPTEXT, SDL_DISABLE);
  // Pixels are scaled by nearest neighbour: sharp at any size, and exact where the window is a
  // whole multiple of the picture.
  sdl.SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
  // The largest 4:3 window the display's usable area holds (without panels and docks), in its
  // middle; 1280 x 960 where the display does not say.
  SDL_Rect usable{0, 0, 2 * GRAPHICS_WIDTH, 2 * GRAPHICS_HEIGHT};
  const bool usableKnown = sdl.GetDisplayUsableBounds(0, &usable) == 0;
  SDL_Rect place = fourByThreeIn(usable);
  if (!usableKnown)
    place.x = place.y = static_cast<int>(SDL_WINDOWPOS_CENTERED);
  impl->window = sdl.CreateWindow(WINDOW_TITLE, place.x, place.y, place.w, place.h,
                                  SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (usableKnown) {
    impl->usable = usable;
    impl->frameFitUntil = sdl.GetTicks64() + FRAME_FIT_MS;
  }
  if (impl->window) {
    sdl.SetWindowMinimumSize(impl->window, GRAPHICS_WIDTH / 2, GRAPHICS_HEIGHT / 2);
    impl->renderer = sdl.CreateRenderer(impl->window, -1, 0);
  }
  if (impl->renderer)
    impl->texture = sdl.CreateTexture(impl->renderer, SDL_PIXELFORMAT_RGB24,
                                      SDL_TEXTUREACCESS_STREAMING, GRAPHICS_WIDTH, GRAPHICS_HEIGHT);
  if (!impl->texture) {
    error = std::string("cannot open a window: ") + sdl.GetError();
    return nullptr;
  }

  impl->clockStart = options.startTime;
  impl->ticksAtStart = sdl.GetTicks64();
  impl->computeTextColours();
  sdl.StartTextInput();
  return std::unique_ptr<WindowBackend>(new WindowBackend(std::move(impl)));
}

WindowBackend::WindowBackend(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

WindowBackend::~WindowBackend() = default;

void WindowBackend::onCloseRequest(std::function<bool()> mayClose) {
  impl_->mayClose = std::move(mayClose);
}

std::optional<bool> WindowBackend::askYesOrNo(const std::string &question) {
  const SDL_MessageBoxButtonData buttons[] = {
      {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, 1, "Yes"},
      {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, 0, "No"},
  };
  const std::optional<int> chosen = impl_->showBox(SDL_MESSAGEBOX_WARNING, question, buttons);
  if (!chosen)
    return std::nullopt;
  return *chosen == 1;
}

bool WindowBackend::showMessage(const std::string &message) {
  const SDL_MessageBoxButtonData buttons[] = {
      {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT | SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, 0, "OK"},
  };
  return impl_->showBox(SDL_MESSAGEBOX_INFORMATION, message, buttons).has_value();
}

std::optional<CloseChoice> WindowBackend::askSaveQuitOrCancel(const std::string &question) {
  constexpr CloseChoice CHOICES[] = {CloseChoice::Save, CloseChoice::QuitWithoutSaving,
                                     CloseChoice::Cancel};
  const SDL_MessageBoxButtonData buttons[] = {
      {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, 0, "Save"},
      {0, 1, "Quit without saving"},
      {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, 2, "Cancel"},
  };
  const std::optional<int> chosen = impl_->showBox(SDL_MESSAGEBOX_WARNING, question, buttons);
  if (!chosen || *chosen < 0 || *chosen > 2)
    return std::nullopt;
  return CHOICES[*chosen];
}

void WindowBackend::setTitle(const std::string &text) { impl_->setProgramTitle(text); }

void WindowBackend::showTitleNote(const std::string &note) {
  impl_->showTitleNote(note, TITLE_NOTE_MS);
}

std::vector<DroppedFiles> WindowBackend::takeDrops() { return std::exchange(impl_->drops, {}); }

double WindowBackend::now() {
  if (impl_->clockStart)
    return *impl_->clockStart +
           static_cast<double>(sdl.GetTicks64() - impl_->ticksAtStart) / 1000.0;
  return systemClockNow();
}

void WindowBackend::pumpEvents(Console &console) {
  impl_->drainEvents(console);
  impl_->endIfClosed();
}

void WindowBackend::waitForInput(Console &console, double seconds) {
  std::uint64_t pressesBefore = console.keyPressCount();
  Uint64 start = sdl.GetTicks64();
  bool limited = seconds > 0;
  Uint64 limitMs = limited ? static_cast<Uint64>(seconds * 1000.0) : 0;
  impl_->present(console, true);
  for (;;) {
    impl_->drainEvents(console);
    impl_->endIfClosed();
    if (console.keyPressCount() != pressesBefore)
      return;
    Uint64 elapsed = sdl.GetTicks64() - start;
    if (limited && elapsed >= limitMs)
      return;
    // Wake at the next blink turn at the latest, so blinking goes on while the program waits.
    Uint64 ticks = sdl.GetTicks64();
    Uint64 timeout = BLINK_HALF_PERIOD_MS - ticks % BLINK_HALF_PERIOD_MS;
    if (limited)
      timeout = std::min(timeout, limitMs - elapsed);
    SDL_Event event;
    if (sdl.WaitEventTimeout(&event, static_cast<int>(std::max<Uint64>(timeout, 1))))
      impl_->handleEvent(console, event);
    impl_->present(console, true);
  }
}

void WindowBackend::idle(Console &console) {
  impl_->drainEvents(console);
  impl_->endIfClosed();
  impl_->present(console, false);
  sdl.Delay(IDLE_SLEEP_MS);
}

void WindowBackend::pause(Console &console, double seconds) {
  // Keys typed meanwhile are kept for later, as a keyboard buffer would.
  Uint64 end = sdl.GetTicks64() + static_cast<Uint64>(std::max(0.0, seconds) * 1000.0);
  impl_->present(console, true);
  for (;;) {
    impl_->drainEvents(console);
    impl_->endIfClosed();
    impl_->present(console, false);
    Uint64 ticks = sdl.GetTicks64();
    if (ticks >= end)
      return;
    sdl.Delay(static_cast<Uint32>(std::min<Uint64>(end - ticks, IDLE_SLEEP_MS)));
  }
}

void WindowBackend::beep(Console &) { impl_->sound(BEEP_HZ, BEEP_SECONDS); }

void WindowBackend::tone(Console &, double hz, double ticks) {
  impl_->sound(hz, ticks / CLOCK_TICKS_PER_SECOND);
}

void WindowBackend::printLine(Console &, const std::string &line) {
  impl_->printJob.push_back(line);
}

void WindowBackend::endPrintJob(Console &) {
  std::vector<std::string> job = std::move(impl_->printJob);
  impl_->printJob.clear();
  if (!job.empty())
    spoolPrintJob(job);
}

} // namespace galeplot
