// The SDL2 window. The console's memory is turned into a picture with renderScreen (text
// screens 640 x 400, the graphics screen 640 x 480), uploaded to a texture and stretched into
// the window at 4:3. Blinking cells are blanked to their background in the off half of each
// half-second. Keys arrive as text input for printable characters and as key-down events for
// the rest; tones are square waves made in the audio callback.
#include "platform/backends/sdl_window.h"

#include "platform/errors.h"
#include "platform/files.h"
#include "platform/png.h"
#include "platform/backends/print_spool.h"

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <array>
#include <cmath>
#include <utility>
#include <vector>

namespace galeplot {

namespace {

constexpr Uint32 BLINK_HALF_PERIOD_MS = 250; // on and off four times a second: 2 Hz
constexpr Uint32 IDLE_SLEEP_MS = 10;
constexpr Uint32 FRAME_INTERVAL_MS = 15; // busy poll loops redraw at most this often
constexpr int AUDIO_RATE = 44100;
constexpr double BEEP_HZ = 800;
constexpr double BEEP_SECONDS = 0.25;
constexpr const char *WINDOW_TITLE = "GALEPLOT";

} // namespace

struct WindowBackend::Impl {
  SDL_Window *window = nullptr;
  SDL_Renderer *renderer = nullptr;
  SDL_Texture *texture = nullptr;
  SDL_AudioDeviceID audio = 0;

  // Audio state, shared with the callback under SDL_LockAudioDevice.
  double toneHz = 0;
  long toneSamplesLeft = 0;
  double tonePhase = 0;

  std::optional<double> clockStart;
  Uint64 ticksAtStart = 0;

  std::function<bool()> mayClose;
  bool closeRequested = false;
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
      SDL_CloseAudioDevice(audio);
    if (texture)
      SDL_DestroyTexture(texture);
    if (renderer)
      SDL_DestroyRenderer(renderer);
    if (window)
      SDL_DestroyWindow(window);
    SDL_Quit();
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

  void sound(double hz, double seconds) {
    if (!audio)
      return;
    SDL_LockAudioDevice(audio);
    toneHz = hz;
    toneSamplesLeft = hz > 0 ? static_cast<long>(seconds * AUDIO_RATE) : 0;
    SDL_UnlockAudioDevice(audio);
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

  static bool blinkPhaseOn() { return (SDL_GetTicks64() / BLINK_HALF_PERIOD_MS) % 2 == 0; }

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
    SDL_UpdateTexture(texture, &area, image.rgb.data(), image.width * 3);
  }

  // Shows the console when it changed, the blink phase turned or the window needs it.
  // Unless forced, a busy poll loop redraws at most once a frame interval.
  void present(const Console &console, bool force) {
    Uint64 ticks = SDL_GetTicks64();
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

    int outputWidth = 0, outputHeight = 0;
    SDL_GetRendererOutputSize(renderer, &outputWidth, &outputHeight);
    // The largest 4:3 area, centred; text screens are stretched to it as a monitor would.
    int width = outputWidth, height = outputWidth * 3 / 4;
    if (height > outputHeight) {
      height = outputHeight;
      width = outputHeight * 4 / 3;
    }
    SDL_Rect source{0, 0, pictureWidth, pictureHeight};
    SDL_Rect target{(outputWidth - width) / 2, (outputHeight - height) / 2, width, height};
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    SDL_RenderCopy(renderer, texture, &source, &target);
    SDL_RenderPresent(renderer);
  }

  void askToClose() {
    if (!mayClose || mayClose())
      closeRequested = true;
  }

  bool askYesOrNo(const std::string &question) {
    const SDL_MessageBoxButtonData buttons[] = {
        {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, 0, "No"},
        {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, 1, "Yes"},
    };
    SDL_MessageBoxData box{SDL_MESSAGEBOX_WARNING, window,  WINDOW_TITLE, question.c_str(),
                           SDL_arraysize(buttons), buttons, nullptr};
    int chosen = 0;
    const bool answeredYes = SDL_ShowMessageBox(&box, &chosen) == 0 && chosen == 1;
    needsRender = true;
    return answeredYes;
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
      handleKeyDown(console, event.key.keysym.sym);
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

  static void saveScreenPicture(const Console &console) {
    const std::string name = nextScreenPictureName();
    try {
      writeScreenPng(name, console);
    } catch (const RuntimeError &error) {
      SDL_Log("cannot write %s: %s", name.c_str(), errorCondition(error.number()));
    }
  }

  static void handleKeyDown(Console &console, SDL_Keycode sym) {
    if (sym == SDLK_F12) {
      // A picture of the screen for the user; the program never sees the key.
      saveScreenPicture(console);
      return;
    }
    if (sym == SDLK_KP_ENTER) {
      console.pushKey(std::string(1, KEY_ENTER));
      return;
    }
    for (const NamedKey &named : NAMED_KEYS)
      if (SDL_GetKeyFromName(std::string(named.windowName).c_str()) == sym) {
        console.pushKey(namedKeyText(named));
        return;
      }
  }

  void drainEvents(Console &console) {
    SDL_Event event;
    while (SDL_PollEvent(&event))
      handleEvent(console, event);
  }

  void endIfClosed() const {
    if (closeRequested)
      throw ProgramEnd{EndReason::WindowClosed};
  }
};

std::unique_ptr<WindowBackend> WindowBackend::open(const WindowOptions &options,
                                                   std::string &error) {
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    error = std::string("cannot open a window: ") + SDL_GetError();
    SDL_Quit();
    return nullptr;
  }
  // Without a display SDL falls back to drivers that draw nowhere; a window nobody can see
  // would wait for keys for ever. They count only when asked for by name.
  const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
  const char *requested = std::getenv("SDL_VIDEODRIVER");
  if ((driver == "offscreen" || driver == "dummy") && !(requested && driver == requested)) {
    error = "cannot open a window: no display";
    SDL_Quit();
    return nullptr;
  }
  auto impl = std::make_unique<Impl>();
  int scale = std::clamp(options.scale, 1, 4);
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
  impl->window =
      SDL_CreateWindow(WINDOW_TITLE, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                       GRAPHICS_WIDTH * scale, GRAPHICS_HEIGHT * scale, SDL_WINDOW_RESIZABLE);
  if (impl->window)
    impl->renderer = SDL_CreateRenderer(impl->window, -1, 0);
  if (impl->renderer)
    impl->texture = SDL_CreateTexture(impl->renderer, SDL_PIXELFORMAT_RGB24,
                                      SDL_TEXTUREACCESS_STREAMING, GRAPHICS_WIDTH, GRAPHICS_HEIGHT);
  if (!impl->texture) {
    error = std::string("cannot open a window: ") + SDL_GetError();
    return nullptr;
  }

  // No sound device is no reason not to run: tones are then silent.
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
    SDL_AudioSpec wanted{};
    wanted.freq = AUDIO_RATE;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = 1;
    wanted.samples = 512;
    wanted.callback = &Impl::audioCallback;
    wanted.userdata = impl.get();
    impl->audio = SDL_OpenAudioDevice(nullptr, 0, &wanted, nullptr, 0);
    if (impl->audio)
      SDL_PauseAudioDevice(impl->audio, 0);
  }

  impl->clockStart = options.startTime;
  impl->ticksAtStart = SDL_GetTicks64();
  impl->computeTextColours();
  SDL_StartTextInput();
  return std::unique_ptr<WindowBackend>(new WindowBackend(std::move(impl)));
}

WindowBackend::WindowBackend(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

WindowBackend::~WindowBackend() = default;

void WindowBackend::onCloseRequest(std::function<bool()> mayClose) {
  impl_->mayClose = std::move(mayClose);
}

bool WindowBackend::askYesOrNo(const std::string &question) { return impl_->askYesOrNo(question); }

double WindowBackend::now() {
  if (impl_->clockStart)
    return *impl_->clockStart +
           static_cast<double>(SDL_GetTicks64() - impl_->ticksAtStart) / 1000.0;
  return systemClockNow();
}

void WindowBackend::pumpEvents(Console &console) {
  impl_->drainEvents(console);
  impl_->endIfClosed();
}

void WindowBackend::waitForInput(Console &console, double seconds) {
  std::uint64_t pressesBefore = console.keyPressCount();
  Uint64 start = SDL_GetTicks64();
  bool limited = seconds > 0;
  Uint64 limitMs = limited ? static_cast<Uint64>(seconds * 1000.0) : 0;
  impl_->present(console, true);
  for (;;) {
    impl_->drainEvents(console);
    impl_->endIfClosed();
    if (console.keyPressCount() != pressesBefore)
      return;
    Uint64 elapsed = SDL_GetTicks64() - start;
    if (limited && elapsed >= limitMs)
      return;
    // Wake at the next blink turn at the latest, so blinking goes on while the program waits.
    Uint64 ticks = SDL_GetTicks64();
    Uint64 timeout = BLINK_HALF_PERIOD_MS - ticks % BLINK_HALF_PERIOD_MS;
    if (limited)
      timeout = std::min(timeout, limitMs - elapsed);
    SDL_Event event;
    if (SDL_WaitEventTimeout(&event, static_cast<int>(std::max<Uint64>(timeout, 1))))
      impl_->handleEvent(console, event);
    impl_->present(console, true);
  }
}

void WindowBackend::idle(Console &console) {
  impl_->drainEvents(console);
  impl_->endIfClosed();
  impl_->present(console, false);
  SDL_Delay(IDLE_SLEEP_MS);
}

void WindowBackend::pause(Console &console, double seconds) {
  // Keys typed meanwhile are kept for later, as a keyboard buffer would.
  Uint64 end = SDL_GetTicks64() + static_cast<Uint64>(std::max(0.0, seconds) * 1000.0);
  impl_->present(console, true);
  for (;;) {
    impl_->drainEvents(console);
    impl_->endIfClosed();
    impl_->present(console, false);
    Uint64 ticks = SDL_GetTicks64();
    if (ticks >= end)
      return;
    SDL_Delay(static_cast<Uint32>(std::min<Uint64>(end - ticks, IDLE_SLEEP_MS)));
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
