/*
 * Shows the panel in a Qt window, scaled by whole numbers, and brings the user's input to the
 * program. The window's event methods only append to the queue in Impl; DrainInput hands the
 * entries to the handler during ProcessPendingEvents, so the program is not entered from the
 * middle of a Qt event. Script mouse and key events are posted to the widgets and take the same
 * path, while the other script events go straight to the handler. Drawing is split too:
 * ShowSurface copies the surface into an image, and the window paints from that image.
 */
#include "platform/qt/QtPlatform.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QDateTime>
#include <QEventLoop>
#include <QImage>
#include <QInputDevice>
#include <QKeyEvent>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QSoundEffect>
#include <QTimer>
#include <QUrl>
#include <QWidget>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <deque>
#include <map>
#include <optional>

#include "core/TextFields.h"
#include "platform/Input.h"
#include "platform/PanelGeometry.h"
#include "platform/qt/QtSettingsPanel.h"
#include "screen/Surface.h"

namespace verno {
namespace {

// Other Qt modifiers, such as the keypad flag, are dropped, so Alt with the keypad's Enter still
// compares equal to kAltHeld.
std::uint8_t ModifiersOf(Qt::KeyboardModifiers m) {
  std::uint8_t bits = 0;
  if (m.testFlag(Qt::ShiftModifier)) bits |= kShiftHeld;
  if (m.testFlag(Qt::ControlModifier)) bits |= kCtrlHeld;
  if (m.testFlag(Qt::AltModifier)) bits |= kAltHeld;
  return bits;
}

// The way back from ModifiersOf, for events the script posts.
Qt::KeyboardModifiers QtModifiersOf(std::uint8_t bits) {
  Qt::KeyboardModifiers m;
  if (bits & kShiftHeld) m |= Qt::ShiftModifier;
  if (bits & kCtrlHeld) m |= Qt::ControlModifier;
  if (bits & kAltHeld) m |= Qt::AltModifier;
  return m;
}

// Key code of a Qt key event; none for keys the program has no code for.
std::optional<std::uint16_t> KeyCodeOf(int key, bool keypad) {
  // Relies on both sets of codes running in sequence: F5 is Key_F1 + 4 and becomes kF1 + 4.
  if (key >= Qt::Key_F1 && key <= Qt::Key_F12)
    return static_cast<std::uint16_t>(vk::kF1 + (key - Qt::Key_F1));
  // Qt uses one key value for both rows of digits; only the keypad flag separates kNumpad0 + 7
  // from k0 + 7.
  if (key >= Qt::Key_0 && key <= Qt::Key_9) {
    return static_cast<std::uint16_t>((keypad ? vk::kNumpad0 : vk::k0) + (key - Qt::Key_0));
  }
  if (key >= Qt::Key_A && key <= Qt::Key_Z) return static_cast<std::uint16_t>(vk::kA + (key - Qt::Key_A));
  switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
      return vk::kReturn;
    case Qt::Key_Escape:
      return vk::kEscape;
    case Qt::Key_Space:
      return vk::kSpace;
    case Qt::Key_Up:
      return vk::kUp;
    case Qt::Key_Down:
      return vk::kDown;
    case Qt::Key_Left:
      return vk::kLeft;
    case Qt::Key_Right:
      return vk::kRight;
    case Qt::Key_Tab:
      return vk::kTab;
    case Qt::Key_Backspace:
      return vk::kBack;
    case Qt::Key_Insert:
      return vk::kInsert;
    case Qt::Key_Delete:
      return vk::kDelete;
    case Qt::Key_Home:
      return vk::kHome;
    case Qt::Key_End:
      return vk::kEnd;
    case Qt::Key_PageUp:
      return vk::kPrior;
    case Qt::Key_PageDown:
      return vk::kNext;
    case Qt::Key_Pause:
      return vk::kPause;
    case Qt::Key_Shift:
      return vk::kShift;
    case Qt::Key_Control:
      return vk::kControl;
    case Qt::Key_Alt:
      return vk::kMenu;
    // Off the keypad, plus and equals give the same code, since it stands for a key and not for
    // the character typed.
    case Qt::Key_Plus:
      return keypad ? vk::kAdd : vk::kOemPlus;
    case Qt::Key_Equal:
      return vk::kOemPlus;
    case Qt::Key_Minus:
      return keypad ? vk::kSubtract : vk::kOemMinus;
    case Qt::Key_Asterisk:
      // Off the keypad an asterisk or slash has no code, and keyPressEvent then drops the key.
      return keypad ? std::optional<std::uint16_t>(vk::kMultiply) : std::nullopt;
    case Qt::Key_Slash:
      return keypad ? std::optional<std::uint16_t>(vk::kDivide) : std::nullopt;
    case Qt::Key_Period:
      return keypad ? vk::kDecimal : vk::kOemPeriod;
    case Qt::Key_Comma:
      return keypad ? vk::kDecimal : vk::kOemComma;
    default:
      return std::nullopt;
  }
}

// The Qt key (and whether it is on the keypad) that produces a key code of the scripts.
std::pair<int, bool> QtKeyOf(std::uint16_t code) {
  // Covers the keys that scripts can name. Together with KeyCodeOf it must lead back to the same
  // code, because a posted key passes through keyPressEvent: F12 is kF1 + 11 in both directions.
  if (code >= vk::kF1 && code <= vk::kF1 + 11) return {Qt::Key_F1 + (code - vk::kF1), false};
  if (code >= vk::k0 && code <= vk::k0 + 9) return {Qt::Key_0 + (code - vk::k0), false};
  switch (code) {
    case vk::kReturn:
      return {Qt::Key_Return, false};
    case vk::kEscape:
      return {Qt::Key_Escape, false};
    case vk::kSpace:
      return {Qt::Key_Space, false};
    case vk::kUp:
      return {Qt::Key_Up, false};
    case vk::kDown:
      return {Qt::Key_Down, false};
    case vk::kAdd:
      // The true matters: without the keypad flag the key would come back as kOemPlus instead of
      // kAdd.
      return {Qt::Key_Plus, true};
    case vk::kSubtract:
      return {Qt::Key_Minus, true};
    default:
      return {Qt::Key_unknown, false};
  }
}

// The text a key event carries is what an edit control inserts, so a scripted digit needs it to
// appear in a field. Keys that type nothing get an empty string.
QString TextOfQtKey(int key) {
  if (key == Qt::Key_Space) return QStringLiteral(" ");
  if (key == Qt::Key_Plus) return QStringLiteral("+");
  if (key == Qt::Key_Minus) return QStringLiteral("-");
  if (key >= Qt::Key_0 && key <= Qt::Key_9) return QString(QChar('0' + (key - Qt::Key_0)));
  return {};
}

// The surface's colours into an image of its size.
void CopySurface(const Surface& surface, QImage& image) {
  // The plane holds the rows one after another without gaps, kScreenWidth values each, while the
  // image is addressed through scanLine, row by row. The image must be kScreenWidth by
  // kScreenHeight with 32 bits per pixel.
  const std::vector<Rgb>& rgb = surface.RgbPlane();
  for (int y = 0; y < kScreenHeight; ++y) {
    auto* line = reinterpret_cast<std::uint32_t*>(image.scanLine(y));
    const Rgb* from = rgb.data() + static_cast<std::size_t>(y) * kScreenWidth;
    // Format_RGB32 expects the top byte of a pixel to be 0xFF.
    for (int x = 0; x < kScreenWidth; ++x) line[x] = 0xFF000000u | from[x];
  }
}

// Tells by the platform plugin whether a person can see the window. Calls that would wait for
// someone, such as a message box, must ask this first or the run would hang.
bool WithoutUser() {
  const QString name = QGuiApplication::platformName();
  return name == QLatin1String("offscreen") || name == QLatin1String("minimal");
}

}  // namespace

class PanelWindow;

// The state shared by the platform's calls and its window. The window holds a reference to it and
// writes to input; the platform's calls read from there.
struct QtPlatform::Impl {
  // One queue entry; which fields mean something depends on kind, and the rest stay zero.
  // Coordinates are panel pixels, already converted from the window's.
  struct Input {
    enum class Kind : std::uint8_t { Activate, MouseDown, MouseMove, Key, Close, Panel };
    Kind kind;
    std::uint8_t button = 0, modifiers = 0;
    int x = 0, y = 0;
    std::uint16_t key = 0;
    ScriptEvent panel{};  // Panel: a user's work on a control of the settings panel
  };

  Impl(int& argc, char** argv, QtOptions opts);
  ~Impl();

  void DrainInput();
  void PlayScript();
  void PostScriptInput(const ScriptEvent& event) const;

  QtOptions options;
  std::unique_ptr<QApplication> app;
  std::unique_ptr<PanelWindow> window;
  // Declared after options because its initialiser moves the script out of there.
  ScriptPlayer player;
  bool scripted = false;  // a script was given: it works the window, not a user
  PlatformHandler* handler = nullptr;
  std::deque<Input> input;  // window input not yet handed to the handler

  QImage image{kScreenWidth, kScreenHeight, QImage::Format_RGB32};
  // Means something only once shownOnce is true, so the first surface is shown whatever its
  // version.
  std::uint64_t shownVersion = 0;
  bool shownOnce = false;
  std::chrono::steady_clock::time_point lastRepaint{};

  // Keyed by the file's path and kept for the whole run, so a sound's source is set up only once.
  std::map<std::string, std::unique_ptr<QSoundEffect>> sounds;
  // Points at an effect owned by sounds, or is null before the first sound.
  QSoundEffect* playing = nullptr;

  // The local time's offset from UTC, looked up once a second: the lookup costs more than the
  // clock is read for, hundreds of times a second.
  std::int64_t offsetSecond = -1;
  // Added to UTC to get local time; valid for the UTC second in offsetSecond, whose start value of
  // -1 forces a lookup at the first read.
  std::int64_t offsetMs = 0;
  // When the window last handled its events: at most once a millisecond, however often pumped.
  std::chrono::steady_clock::time_point lastEvents{};

  // The mode wanted for the window, which Restore and MovePointer go by; it holds even while the
  // window is minimised.
  bool fullScreen = true;
  // Set once the program's loop is over. From then on closeEvent lets the window close instead of
  // queueing a request.
  bool idle = false;
  bool terminationRequested = false;
  int activations = 0;
};

// The main window: it paints the image in Impl and turns Qt events into queue entries, converting
// positions to panel pixels. It doesn't call the handler itself.
class PanelWindow final : public QWidget {
 public:
  explicit PanelWindow(QtPlatform::Impl& impl) : impl_(impl) {
    // Qt then doesn't clear the background, so paintEvent has to cover the whole window itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Without tracking, Qt reports moves only while a button is held down.
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    // A window may be smaller than the panel. The scale then stays at 1 and the panel is cut off
    // evenly at the edges.
    setMinimumSize(kScreenWidth / 2, kScreenHeight / 2);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::black);
    setPalette(pal);
    // A user's work on a control is queued like a click or key, which keeps it in order with the
    // other input.
    panel_ = new QtSettingsPanel(this, [this](const ScriptEvent& event) {
      QtPlatform::Impl::Input in{QtPlatform::Impl::Input::Kind::Panel};
      in.panel = event;
      impl_.input.push_back(std::move(in));
    });
    // Alt+Enter is the window's own whichever control has the focus.
    qApp->installEventFilter(this);
  }

  // Needs qApp to be alive still, which ~Impl ensures by destroying the window before the
  // application.
  ~PanelWindow() override { qApp->removeEventFilter(this); }

  QtSettingsPanel& Panel() { return *panel_; }

  void PlacePanel() { panel_->Place(Geometry(), devicePixelRatioF()); }

  // The panel's place in device pixels.
  PanelGeometry Geometry() const {
    // Qt's sizes are logical, while the whole scale has to be whole in device pixels. A window of
    // 1280 x 800 at a ratio of 1.5 is 1920 x 1200 device pixels, which gives scale 2, left 160 and
    // top 0.
    const qreal dpr = devicePixelRatioF();
    return PanelGeometry::Fit(qRound(width() * dpr), qRound(height() * dpr));
  }

  // Takes a position in Qt's logical units; the result is empty on the black border around the
  // panel.
  std::optional<PanelGeometry::Point> PanelPixelAt(QPointF logical) const {
    const qreal dpr = devicePixelRatioF();
    return Geometry().PanelPixel(static_cast<int>(logical.x() * dpr), static_cast<int>(logical.y() * dpr));
  }

  // The logical position of a panel pixel's centre, so that PanelPixelAt leads back to the same
  // pixel. With scale 2, left 160, top 0 and ratio 1.5, pixel (10, 20) lies at device pixel (181,
  // 41), and (181 - 160) / 2 is 10 again.
  QPointF LogicalPointOf(int x, int y) const {
    const qreal dpr = devicePixelRatioF();
    const PanelGeometry::Point p = Geometry().WindowPixel(x, y);
    return QPointF(p.x / dpr, p.y / dpr);
  }

  // Covers the whole screen; the geometry is set too, for a desktop without a window manager
  // that would make it full screen.
  void ShowFullScreen() {
    if (const QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen()) setGeometry(s->geometry());
    showFullScreen();
  }

  // Size of the window in window mode: the largest whole scale that fits the work area.
  void ShowAsWindow() {
    const QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen();
    const QRect area = s ? s->availableGeometry() : QRect(0, 0, kScreenWidth, kScreenHeight);
    // The margins are taken off before dividing: an area of 1920 x 1040 gives 1880 / 800 = 2 and
    // 980 / 600 = 1, so scale 1. The outer max keeps the scale at 1 on a small screen.
    const int scale =
        std::max(1, std::min((area.width() - 40) / kScreenWidth, (area.height() - 60) / kScreenHeight));
    // Leaves full screen first, so that the new size applies to the normal window.
    showNormal();
    resize(kScreenWidth * scale, kScreenHeight * scale);
  }

 protected:
  // Paints from the copy in Impl, so a repaint the desktop asks for shows the last accepted
  // surface and not one half drawn.
  void paintEvent(QPaintEvent* /*event*/) override {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    const qreal dpr = devicePixelRatioF();
    const PanelGeometry g = Geometry();
    // The painter works in logical units, so the device pixel geometry is divided by the ratio
    // again.
    const QRectF target(g.left / dpr, g.top / dpr, kScreenWidth * g.scale / dpr,
                        kScreenHeight * g.scale / dpr);
    // Smoothing would blur the edges of the enlarged pixels.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.drawImage(target, impl_.image);
  }

  void mousePressEvent(QMouseEvent* e) override {
    std::uint8_t button = 0;
    switch (e->button()) {
      case Qt::LeftButton:
        button = kMouseLeft;
        break;
      case Qt::RightButton:
        button = kMouseRight;
        break;
      case Qt::MiddleButton:
        button = kMouseMiddle;
        break;
      default:
        // Other buttons are ignored, and so are clicks on the border below.
        return;
    }
    const auto p = PanelPixelAt(e->position());
    if (!p) return;
    impl_.input.push_back(
        {QtPlatform::Impl::Input::Kind::MouseDown, button, ModifiersOf(e->modifiers()), p->x, p->y});
  }

  // Moves over the border are not reported, so the program keeps the last position inside the
  // panel.
  void mouseMoveEvent(QMouseEvent* e) override {
    const auto p = PanelPixelAt(e->position());
    if (!p) return;
    impl_.input.push_back({QtPlatform::Impl::Input::Kind::MouseMove, 0, 0, p->x, p->y});
  }

  void resizeEvent(QResizeEvent* /*event*/) override { PlacePanel(); }

  // While the settings panel is shown, Tab moves among its controls only.
  bool focusNextPrevChild(bool next) override {
    // The settings panel is asked first; when it declines, Qt's usual order applies.
    return panel_->FocusNext(next) || QWidget::focusNextPrevChild(next);
  }

  // Sees the events of the whole application before their receivers do. Returning false passes an
  // event on, returning true swallows it.
  bool eventFilter(QObject* watched, QEvent* e) override {
    if (e->type() != QEvent::KeyPress) return false;
    const auto* k = static_cast<QKeyEvent*>(e);
    if ((k->key() != Qt::Key_Return && k->key() != Qt::Key_Enter) ||
        ModifiersOf(k->modifiers()) != kAltHeld) {
      return false;
    }
    // Only key events for widgets inside this window count; a message box is a window of its own
    // and keeps its keys.
    const auto* w = qobject_cast<QWidget*>(watched);
    if (!w || w->window() != this) return false;
    ToggleFullScreen();
    // Swallowed, so that neither the focused control nor keyPressEvent also takes the Enter.
    return true;
  }

  // Keys reach here when no control of the settings panel took them (the panel's controls come
  // first); the shell's key handler decides what acts while the panel is open.
  void keyPressEvent(QKeyEvent* e) override {
    const int key = e->key();
    const bool keypad = e->modifiers().testFlag(Qt::KeypadModifier);
    const std::uint8_t modifiers = ModifiersOf(e->modifiers());
    const auto code = KeyCodeOf(key, keypad);
    // A key without a code is dropped, so the program isn't told of it.
    if (!code) return;
    QtPlatform::Impl::Input in{QtPlatform::Impl::Input::Kind::Key, 0, modifiers};
    in.key = *code;
    impl_.input.push_back(in);
  }

  void closeEvent(QCloseEvent* e) override {
    // While the loop runs, a close request becomes a queue entry and the window stays open. Once
    // idle is set nobody drains the queue, so the window must really close.
    if (impl_.idle) {
      e->accept();
      return;
    }
    // The program ends by its own loop; closing only asks it to.
    e->ignore();
    impl_.input.push_back({QtPlatform::Impl::Input::Kind::Close});
  }

  // Counts activations and still passes the event to QWidget, whose own handling of it is needed.
  bool event(QEvent* e) override {
    // The first activation is the one that starts the program; later ones are reported.
    if (e->type() == QEvent::WindowActivate && ++impl_.activations > 1) {
      impl_.input.push_back({QtPlatform::Impl::Input::Kind::Activate});
    }
    return QWidget::event(e);
  }

 private:
  // The flag changes before the window does, so code reading it during the switch sees the new
  // mode.
  void ToggleFullScreen() {
    impl_.fullScreen = !impl_.fullScreen;
    if (impl_.fullScreen) {
      ShowFullScreen();
    } else {
      ShowAsWindow();
    }
  }

  QtPlatform::Impl& impl_;
  QtSettingsPanel* panel_ = nullptr;  // a child: the window owns it
};

// The order counts: Qt needs the QApplication before a widget can be made.
QtPlatform::Impl::Impl(int& argc, char** argv, QtOptions opts)
    : options(std::move(opts)), player(std::move(options.script)) {
  app = std::make_unique<QApplication>(argc, argv);
  // Closing the window then ends the exec call in IdleUntilClosed.
  app->setQuitOnLastWindowClosed(true);
  // Read before any event is handed out, since the player also counts as finished after its last
  // one.
  scripted = !player.Finished();
  window = std::make_unique<PanelWindow>(*this);
  image.fill(Qt::black);
}

// Runs in the opposite order of construction: sounds and widgets must be gone before the
// application object is.
QtPlatform::Impl::~Impl() {
  sounds.clear();
  window.reset();
  app.reset();
}

// Hands over queued input, oldest first. The handler is checked on each round because a call may
// remove it; what is left then stays in the queue.
void QtPlatform::Impl::DrainInput() {
  while (handler && !input.empty()) {
    // Copied and taken out before the call: a handler may pump again, and the nested call must go
    // on with the next entry and not repeat this one.
    const Input in = input.front();
    input.pop_front();
    switch (in.kind) {
      case Input::Kind::Activate:
        handler->OnActivate();
        break;
      case Input::Kind::MouseDown:
        handler->OnMouseDown(in.button, in.modifiers, in.x, in.y);
        break;
      case Input::Kind::MouseMove:
        handler->OnMouseMove(in.x, in.y);
        break;
      case Input::Kind::Key:
        handler->OnKeyDown(in.key, in.modifiers);
        break;
      case Input::Kind::Close:
        handler->OnClose();
        break;
      case Input::Kind::Panel:
        handler->OnPanelEvent(in.panel);
        // What the shell did not take goes back to what its model says.
        window->Panel().Resync();
        break;
    }
  }
}

// Only posts the events, and Qt delivers them when events are next processed, so the caller has to
// do that and then drain the queue. Qt takes ownership of the posted events.
void QtPlatform::Impl::PostScriptInput(const ScriptEvent& event) const {
  QWidget* target = window.get();
  switch (event.kind) {
    case ScriptEvent::Kind::Mouse:
    case ScriptEvent::Kind::Move: {
      // To the widget under the pointer, as a user's click: a control of the settings panel when
      // it lies there.
      const QPointF inWindow = window->LogicalPointOf(event.x, event.y);
      // Where no control lies under the point, the window itself stays the target.
      if (QWidget* child = window->childAt(inWindow.toPoint())) target = child;
      // A widget expects positions relative to itself, so the point is mapped from the window's
      // coordinates.
      const QPointF local = target->mapFrom(window.get(), inWindow);
      const QPointF global = window->mapToGlobal(inWindow);
      // A click is preceded by a move to the same place, as with a real mouse.
      QCoreApplication::postEvent(target, new QMouseEvent(QEvent::MouseMove, local, global, Qt::NoButton,
                                                          Qt::NoButton, QtModifiersOf(event.modifiers)));
      if (event.kind == ScriptEvent::Kind::Move) break;
      const Qt::MouseButton button = event.button == kMouseLeft    ? Qt::LeftButton
                                     : event.button == kMouseRight ? Qt::RightButton
                                                                   : Qt::MiddleButton;
      QCoreApplication::postEvent(target, new QMouseEvent(QEvent::MouseButtonPress, local, global, button,
                                                          button, QtModifiersOf(event.modifiers)));
      // The release belongs to the click: Qt's buttons act on it and not on the press. The set of
      // held buttons is empty by then.
      QCoreApplication::postEvent(target, new QMouseEvent(QEvent::MouseButtonRelease, local, global, button,
                                                          Qt::NoButton, QtModifiersOf(event.modifiers)));
      break;
    }
    case ScriptEvent::Kind::Key: {
      // To the widget with the keyboard focus, as a user's key.
      if (QWidget* focus = window->focusWidget(); focus && focus->isVisible()) target = focus;
      const auto [key, keypad] = QtKeyOf(event.key);
      Qt::KeyboardModifiers m = QtModifiersOf(event.modifiers);
      // Lets keyPressEvent tell the keypad's plus and minus from those of the main row.
      if (keypad) m |= Qt::KeypadModifier;
      // With a modifier held the key is a command, so it carries no text that a field could
      // insert.
      const QString text = event.modifiers ? QString() : TextOfQtKey(key);
      QCoreApplication::postEvent(target, new QKeyEvent(QEvent::KeyPress, key, m, text));
      QCoreApplication::postEvent(target, new QKeyEvent(QEvent::KeyRelease, key, m, text));
      break;
    }
    default:
      break;
  }
}

// Plays the due events one after another, until the next one has to wait or the handler is gone.
void QtPlatform::Impl::PlayScript() {
  while (handler && !player.Finished()) {
    // The moment is asked for anew each time, since the event before may have changed where the
    // run stands.
    const ScriptEvent* event = player.TakeDue(handler->Moment());
    if (!event) return;
    switch (event->kind) {
      case ScriptEvent::Kind::Mouse:
      case ScriptEvent::Kind::Move:
      case ScriptEvent::Kind::Key:
        // Through the window, as a user's input would come; handled before the next event.
        PostScriptInput(*event);
        // Not subject to the limit in ProcessPendingEvents. The posted events have to reach the
        // widgets now, so that DrainInput finds what they queued before the next event is chosen.
        app->processEvents();
        DrainInput();
        break;
      case ScriptEvent::Kind::PanelButton:
      case ScriptEvent::Kind::PanelSet:
        // Goes to the handler directly, without working the control on the screen.
        handler->OnPanelEvent(*event);
        break;
      case ScriptEvent::Kind::Screenshot:
        handler->OnScreenshot(event->file);
        break;
      case ScriptEvent::Kind::Signal:
        handler->OnSignalCommand(*event);
        break;
    }
  }
}

QtPlatform::QtPlatform(int& argc, char** argv, QtOptions options)
    : impl_(std::make_unique<Impl>(argc, argv, std::move(options))) {}

QtPlatform::~QtPlatform() = default;

void QtPlatform::SetHandler(PlatformHandler* handler) {
  // Without a handler the queue keeps its entries and the script stands still; both go on once a
  // handler is set.
  impl_->handler = handler;
}

// Adds the offset of local time to the UTC clock: an offset of 3600 seconds adds 3,600,000 ms.
// Since the offset is looked up again when the UTC second changes, a switch to or from summer time
// takes effect at once.
std::int64_t QtPlatform::ReadLocalMilliseconds() {
  Impl& d = *impl_;
  const std::int64_t utc = QDateTime::currentMSecsSinceEpoch();
  if (utc / 1000 != d.offsetSecond) {
    d.offsetSecond = utc / 1000;
    d.offsetMs = std::int64_t{QDateTime::fromMSecsSinceEpoch(utc).offsetFromUtc()} * 1000;
  }
  return utc + d.offsetMs;
}

void QtPlatform::ProcessPendingEvents() {
  Impl& d = *impl_;
  const auto now = std::chrono::steady_clock::now();
  // The limit applies to Qt's events only; the queue and the script are served on each call.
  if (now - d.lastEvents >= std::chrono::milliseconds(1)) {
    // Set before the events are processed, so that a pump nested inside doesn't process them again
    // straight away.
    d.lastEvents = now;
    d.app->processEvents();
  }
  // Input already in the window goes before the script's next event.
  d.DrainInput();
  d.PlayScript();
}

void QtPlatform::WaitForNextHundredth() {
  // Local time differs from UTC by whole minutes, so the hundredths begin together.
  const int remaining = 10 - static_cast<int>(QDateTime::currentMSecsSinceEpoch() % 10);
  // The window goes on handling its events during the wait. Input arriving then is only queued and
  // reaches the program at the next pump.
  QEventLoop loop;
  QTimer::singleShot(remaining, Qt::PreciseTimer, &loop, &QEventLoop::quit);
  loop.exec();
}

void QtPlatform::ShowSurface(const Surface& surface) {
  Impl& d = *impl_;
  if (d.shownOnce && surface.Version() == d.shownVersion) return;
  const auto now = std::chrono::steady_clock::now();
  // At least 16,666 microseconds lie between two repaints. A surface turned away here keeps its
  // version unrecorded, so the next offer is not mistaken for one already shown.
  if (d.shownOnce && now - d.lastRepaint < std::chrono::microseconds(1'000'000 / 60)) return;
  d.shownOnce = true;
  d.shownVersion = surface.Version();
  d.lastRepaint = now;
  // Copied, so the program may go on drawing on the surface before Qt paints.
  CopySurface(surface, d.image);
  // Only asks for a repaint, which happens when Qt next handles events.
  d.window->update();
}

void QtPlatform::PlayWave(const std::filesystem::path& file) {
  Impl& d = *impl_;
  // A reference to the map's own slot, so the effect created below is stored there. A file not
  // played before finds an empty slot.
  std::unique_ptr<QSoundEffect>& effect = d.sounds[file.string()];
  if (!effect) {
    effect = std::make_unique<QSoundEffect>();
    effect->setSource(QUrl::fromLocalFile(QString::fromStdString(file.string())));
  }
  // Only a different sound is stopped; the same one is simply played again.
  if (d.playing && d.playing != effect.get()) d.playing->stop();
  effect->play();
  d.playing = effect.get();
  if (d.options.verbose) std::fprintf(stderr, "sound %s\n", file.filename().string().c_str());
}

void QtPlatform::MessageBox(std::string_view text, std::string_view caption) {
  // The length is passed along because a string_view need not end in a zero.
  const QString qtext = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
  const QString qcaption = QString::fromUtf8(caption.data(), static_cast<qsizetype>(caption.size()));
  if (WithoutUser()) {
    // Nobody could close a modal box here.
    std::fprintf(stderr, "message box \"%s\": %s\n", qcaption.toUtf8().constData(),
                 qtext.toUtf8().constData());
    return;
  }
  // The main window is the parent, so the box belongs to it. The call returns only when the box is
  // closed, and input the window queues until then waits for the next pump.
  QMessageBox box(QMessageBox::NoIcon, qcaption, qtext, QMessageBox::Ok, impl_->window.get());
  box.exec();
}

void QtPlatform::MovePointer(int x, int y) {
  PanelWindow& w = *impl_->window;
  // A player in a window, or busy in another one, keeps the desktop pointer where it is.
  if (!impl_->fullScreen || !HasFocus()) return;
  // The cursor is set in global logical coordinates, so the panel pixel goes through the window's
  // position first.
  QCursor::setPos(w.screen(), w.mapToGlobal(w.LogicalPointOf(x, y)).toPoint());
}

bool QtPlatform::HasFocus() {
  return impl_->window->isActiveWindow();
}

void QtPlatform::Minimise() {
  impl_->window->showMinimized();
}

// Shows the window in the mode the user last chose, not always full screen.
void QtPlatform::Restore() {
  PanelWindow& w = *impl_->window;
  if (impl_->fullScreen) {
    w.ShowFullScreen();
  } else {
    w.ShowAsWindow();
  }
  if (WithoutUser()) return;  // nothing to raise, and the plugin says so on every call
  w.raise();
  w.activateWindow();
}

void QtPlatform::SetTitle(std::string_view title) {
  impl_->window->setWindowTitle(QString::fromUtf8(title.data(), static_cast<qsizetype>(title.size())));
}

DisplayInfo QtPlatform::QueryDisplay() {
  const QScreen* s = impl_->window->screen() ? impl_->window->screen() : QGuiApplication::primaryScreen();
  // Without a screen the result has zero for size and depth.
  if (!s) return {};
  // Qt reports the logical size; 1280 x 720 at a ratio of 1.5 is 1920 x 1080 pixels.
  const QSize size = s->geometry().size() * s->devicePixelRatio();
  return DisplayInfo{size.width(), size.height(), s->depth()};
}

bool QtPlatform::HasMouse() {
  const QList<const QInputDevice*> devices = QInputDevice::devices();
  // Platforms that report no devices at all (offscreen) are given the benefit of the doubt.
  if (devices.isEmpty()) return true;
  // A touch pad counts as a mouse, so a laptop without one plugged in passes.
  return std::ranges::any_of(devices, [](const QInputDevice* d) {
    return d->type() == QInputDevice::DeviceType::Mouse || d->type() == QInputDevice::DeviceType::TouchPad;
  });
}

void QtPlatform::RequestTermination() {
  impl_->terminationRequested = true;
}

bool QtPlatform::TerminationRequested() const {
  return impl_->terminationRequested;
}

void QtPlatform::IdleUntilClosed() {
  if (WithoutUser()) return;  // nobody could close it
  // Must come before exec, or closeEvent would go on refusing to close and the call would not
  // return.
  impl_->idle = true;
  // A window hidden until now has to be shown, or the user would have nothing to close.
  if (!impl_->window->isVisible()) Restore();
  impl_->app->exec();
}

void QtPlatform::ShowSettingsPanel(const PanelModel& model) {
  PanelWindow& w = *impl_->window;
  // The controls are placed again after each change of the model, with the window's current scale
  // and position.
  w.Panel().Show(model);
  w.PlacePanel();
}

bool QtPlatform::WithoutDisplay() const {
  return WithoutUser();
}

ScriptLeftOver QtPlatform::LeftOverScript() const {
  return impl_->player.LeftOver();
}

// A script counts as working the window even on a real display, which is where this differs from
// WithoutDisplay.
bool QtPlatform::Unattended() const {
  return impl_->scripted || WithoutUser();
}

// Builds a picture of its own at scale 1, so the result depends neither on the window's size nor
// on whether the last surface was held back by the repaint limit.
bool QtPlatform::WriteWindowImage(const Surface& surface, const std::filesystem::path& file) {
  QImage picture(kScreenWidth, kScreenHeight, QImage::Format_RGB32);
  CopySurface(surface, picture);
  // The controls go on after the surface, which would otherwise cover them.
  impl_->window->Panel().RenderOnto(picture);
  // Lower case first, so that ".PNG" is taken as PNG too; other endings, or none, are written as
  // BMP.
  const bool png = AsciiLower(file.extension().string()) == ".png";
  return picture.save(QString::fromStdString(file.string()), png ? "PNG" : "BMP");
}

// The window stays owned by Impl; the pointer is good only while the platform lives.
QWidget* QtPlatform::Window() const {
  return impl_->window.get();
}

QWidget* QtPlatform::ControlWidget(std::string_view name) const {
  return impl_->window->Panel().Control(name);
}

bool QtPlatform::FullScreen() const {
  // Asks the window itself, so it can differ from the wanted mode in Impl, for instance before the
  // window is first shown.
  return impl_->window->isFullScreen();
}

std::string QtPlatform::Title() const {
  return impl_->window->windowTitle().toStdString();
}

void QtPlatform::CloseWindow() {
  // Takes the same way as a user's click on the close button: until the window idles, closeEvent
  // only queues a close request.
  impl_->window->close();
}

}  // namespace verno
