/*
 * Builds the selector's frameless window from fixed layout constants: three checkable picture
 * buttons, a status label and an Exit button over a background picture. Each button's toggle is
 * passed to m_selector with the button's index. The ToolSelector calls back through the
 * SelectorView methods here to read or set toggles, show text or messages, and start programs.
 * ShapeToFormPicture masks the window to the picture and swaps in the image that paintEvent draws.
 * A press that no child takes starts a window move. The move goes to the window system where it
 * can, and otherwise mouseMoveEvent follows the pointer until every button is up.
 */
#include "qt/selector_window.h"

#include <QCloseEvent>
#include <QDir>
#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QProcess>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>
#include <QWindow>

#include "qt/window_icons.h"
#include "qt/window_shape.h"
#include "selector/selector_layout.h"
#include "ui/fonts.h"
#include "ui/message_box.h"
#include "ui/pictures.h"

namespace selector {

namespace {

constexpr QSize kClientSize{kClientWidth, kClientHeight};

QRect Rect(const PixelRect& r) {
    return {r.left, r.top, r.width, r.height};
}

QFont ArialFont(qreal pointSize, bool bold) {
    QFont font = ui::ArialFont(pointSize);
    font.setBold(bold);
    return font;
}

// QColor::name gives the #rrggbb form, which style sheets accept.
QString ColourSheet(const QColor& text, const QColor& background) {
    return QStringLiteral("color: %1; background-color: %2;").arg(text.name(), background.name());
}

// A push button that stays pressed while it is down, with a picture above its caption.
QPushButton* MakeToggle(QWidget* parent, int index) {
    // The index picks both the look in kToggles and, once cast below, the card format whose
    // picture the button shows, so toggle order follows format order.
    const ToggleLook& look = kToggles[index];
    auto* button = new QPushButton(parent);
    button->setObjectName(QStringLiteral("chkButton%1").arg(index));
    button->setCheckable(true);
    button->setAutoDefault(false);
    button->setFocusPolicy(Qt::StrongFocus);
    const QColor text = QColor::fromRgb(look.text);
    const QColor background = QColor::fromRgb(look.background);
    button->setGeometry(Rect(look.geometry));
    button->setAccessibleName(QString::fromLatin1(look.caption));
    // The border is outset when up and inset when checked, in the background colour darkened by
    // 160, that is divided by 1.6. The focus outline is dropped.
    button->setStyleSheet(QStringLiteral("QPushButton { %1 border: 2px outset %2; }"
                                         "QPushButton:checked { border: 2px inset %2; }"
                                         "QPushButton:focus { outline: none; }")
                              .arg(ColourSheet(text, background), background.darker(160).name()));

    auto* layout = new QVBoxLayout(button);
    layout->setContentsMargins(2, 3, 2, 2);
    layout->setSpacing(1);
    auto* picture = new QLabel(button);
    picture->setPixmap(
        ui::FormatPicture(static_cast<cardformat::CardFormat>(index), parent->devicePixelRatio()));
    picture->setAlignment(Qt::AlignHCenter | Qt::AlignBottom);
    auto* caption = new QLabel(QString::fromLatin1(look.caption), button);
    caption->setFont(ArialFont(look.pointSize, look.bold));
    caption->setWordWrap(true);
    caption->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    caption->setStyleSheet(
        QStringLiteral("color: %1; background: transparent; border: none;").arg(text.name()));
    for (QLabel* part : {picture, caption}) {
        // Clicks pass through both labels to the button beneath them.
        part->setAttribute(Qt::WA_TransparentForMouseEvents);
        layout->addWidget(part);
    }
    return button;
}

}  // namespace

formFrontEnd::formFrontEnd(const QString& programFolder, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint),
      m_programFolder(programFolder),
      m_picture(ui::BuiltInPicture(QStringLiteral(":/selector_background.png"))),
      m_shownPicture(m_picture),
      m_selector(*this),
      m_lblStatus(
          new QLabel(QString::fromLatin1(kAwaitingSource.data(), kAwaitingSource.size()), this)),
      m_command1(new QPushButton(QString::fromLatin1(kExitCaption), this)) {
    setObjectName(QStringLiteral("formFrontEnd"));
    setWindowTitle(QString::fromLatin1(kCaption.data(), kCaption.size()));
    setWindowIcon(converter::WindowIconPicture(converter::WindowIcon::Player));
    setFixedSize(kClientSize);
    // White window colour: paintEvent fills with it when there is no picture.
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
    // The window paints all of its background itself, leaving the cut-out parts transparent.
    setAttribute(Qt::WA_TranslucentBackground);

    for (int index = 0; index < kToggleCount; ++index) {
        m_chkButton[index] = MakeToggle(this, index);
        // toggled fires for clicks and also for setToggle, since setChecked signals any change, so
        // chkButton_Click runs for both.
        connect(m_chkButton[index], &QPushButton::toggled, this,
                [this, index] { m_selector.chkButton_Click(static_cast<std::int16_t>(index)); });
    }

    m_lblStatus->setObjectName(QStringLiteral("lblStatus"));
    m_lblStatus->setGeometry(Rect(kStatusGeometry));
    m_lblStatus->setAlignment(Qt::AlignCenter);
    m_lblStatus->setFont(ArialFont(kStatusPointSize, true));
    m_lblStatus->setStyleSheet(
        ColourSheet(QColor::fromRgb(kStatusText), QColor::fromRgb(kStatusBackground)));
    m_lblStatus->setAutoFillBackground(true);
    // A press on the label is the label's: it does not move the window.
    m_lblStatus->setAttribute(Qt::WA_NoMousePropagation);

    m_command1->setObjectName(QStringLiteral("Command1"));
    m_command1->setGeometry(Rect(kExitGeometry));
    m_command1->setAutoDefault(false);
    m_command1->setStyleSheet(
        QStringLiteral("QPushButton { background-color: %1; border: 2px outset #00a000; }"
                       "QPushButton:pressed { border-style: inset; }")
            .arg(QColor::fromRgb(kExitBackground).name()));
    connect(m_command1, &QPushButton::clicked, this, &formFrontEnd::Command1_Click);
    // Exit is the cancel button: Esc presses it too.
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(escape, &QShortcut::activated, m_command1, &QPushButton::click);

    // Tab goes through the three toggles in order, then to Exit.
    setTabOrder(m_chkButton[0], m_chkButton[1]);
    setTabOrder(m_chkButton[1], m_chkButton[2]);
    setTabOrder(m_chkButton[2], m_command1);
    m_chkButton[0]->setFocus();
}

bool formFrontEnd::toggleDown(int index) const {
    // at() throws std::out_of_range for an index outside the toggles.
    return m_chkButton.at(index)->isChecked();
}

void formFrontEnd::setToggle(int index, bool down) {
    m_chkButton.at(index)->setChecked(down);
}

void formFrontEnd::setStatusText(std::string_view text) {
    m_lblStatus->setText(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
}

void formFrontEnd::showMessage(const std::string& text, const std::string& title) {
    ui::ShowInformation(this, QString::fromStdString(text), QString::fromStdString(title));
}

std::string formFrontEnd::programFolder() const {
    // Native separators, so the path uses backslashes on Windows.
    return QDir::toNativeSeparators(m_programFolder).toStdString();
}

void formFrontEnd::startProgram(const std::string& path, const std::string& workingFolder) {
    // Started detached with no arguments, so the program outlives the selector.
    QProcess::startDetached(QString::fromStdString(path), {},
                            QString::fromStdString(workingFolder));
}

void formFrontEnd::ShapeToFormPicture(QRgb TransparentColor) {
    // With a region, the mask and the drawn copy with that colour removed change together; without
    // one, both go back to the whole picture.
    if (const auto region = RegionFromPicture(m_picture, TransparentColor)) {
        setMask(*region);
        m_shownPicture = PictureWithoutColour(m_picture, TransparentColor);
    } else {
        clearMask();
        m_shownPicture = m_picture;
    }
    update();
}

void formFrontEnd::MoveForm() {
    // Qt's X11 move tells the window manager that the left button holds the window, and a window
    // manager then ends the move only when that button goes up: a drag with another button would
    // leave the window stuck to the pointer. Wayland compositors end it at any button's release.
    const bool systemMoveEnds =
        m_pressButton == Qt::LeftButton || QGuiApplication::platformName() != QLatin1String("xcb");
    QWindow* window = windowHandle();
    // startSystemMove returns false when the window system refuses, and the manual drag below then
    // takes over.
    if (systemMoveEnds && window != nullptr && window->startSystemMove()) {
        return;
    }
    // No window manager to run the move: follow the pointer until the button is released.
    m_dragOffset = m_pressPosition;
}

void formFrontEnd::Command1_Click() {
    close();
}

void formFrontEnd::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // Without a picture the window is a plain rectangle in the white palette set by the
    // constructor.
    if (m_shownPicture.isNull()) {
        painter.fillRect(rect(), palette().window());
        return;
    }
    painter.drawImage(QPoint(0, 0), m_shownPicture);
}

void formFrontEnd::mousePressEvent(QMouseEvent* event) {
    // Any button moves the window.
    m_pressPosition = event->position().toPoint();
    // The pressed button, which MoveForm checks on X11.
    m_pressButton = event->button();
    MoveForm();
    event->accept();
}

void formFrontEnd::mouseMoveEvent(QMouseEvent* event) {
    // Moves only while a manual drag is on and some button is still held.
    if (m_dragOffset && event->buttons() != Qt::NoButton) {
        move(event->globalPosition().toPoint() - *m_dragOffset);
    }
}

void formFrontEnd::mouseReleaseEvent(QMouseEvent* event) {
    // At release, buttons() no longer holds the released button, so the drag ends only when the
    // last button goes up.
    if (event->buttons() == Qt::NoButton) {
        m_dragOffset.reset();
    }
}

void formFrontEnd::closeEvent(QCloseEvent* event) {
    // A close during a drag ends the drag and gives up any mouse grab.
    m_dragOffset.reset();
    if (QWidget::mouseGrabber() == this) {
        releaseMouse();
    }
    event->accept();
}

}  // namespace selector
