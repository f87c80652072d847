#include "qt/converter_window.h"

#include <QDesktopServices>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

#include "converter/convert_folder.h"
#include "qt/status_line.h"
#include "qt/window_icons.h"
#include "ui/dropped_file.h"
#include "ui/fonts.h"
#include "ui/pictures.h"

namespace converter {

namespace {

QRect Pixels(const TwipsRect& r) {
    return {TwipsToPixels(r.left), TwipsToPixels(r.top), TwipsToPixels(r.width),
            TwipsToPixels(r.height)};
}

QString Text(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

ConverterWindow::ConverterWindow(const ConverterProfile& profile, ui::DialogService& dialogs,
                                 QWidget* parent)
    : QDialog(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint),
      m_profile(profile),
      m_dialogs(dialogs),
      m_label1(new QLabel(this)),
      m_txtSource(new QLineEdit(this)),
      m_btnSource(new QPushButton(QString::fromLatin1(kBrowseCaption), this)),
      m_image1(new QLabel(this)),
      m_label3(new StatusLine(this)),
      m_btnStart(new QPushButton(this)),
      m_label2(new QLabel(QString::fromLatin1(kCreditText), this)) {
    setObjectName(Text(profile.windowName));
    setWindowTitle(Text(profile.caption));
    setWindowIcon(WindowIconPicture(profile.icon));
    setFixedSize(TwipsToPixels(profile.clientWidth), TwipsToPixels(profile.clientHeight));
    setSizeGripEnabled(false);
    setAcceptDrops(true);
    // The toolkit font the layout was drawn for.
    setFont(ui::ArialFont(8.0));

    m_label1->setObjectName(QStringLiteral("Label1"));
    m_label1->setText(Text(profile.label1));
    m_label1->setGeometry(
        Pixels({profile.label1Left, kLabel1Top, profile.label1Width, kLabel1Height}));

    m_txtSource->setObjectName(QStringLiteral("txtSource"));
    m_txtSource->setGeometry(
        Pixels({profile.txtSourceLeft, kTxtSourceTop, profile.txtSourceWidth, kTxtSourceHeight}));
    m_txtSource->setAcceptDrops(false);  // a dropped card is taken by the window, as a path
    m_label1->setBuddy(m_txtSource);

    m_btnSource->setObjectName(QStringLiteral("btnSource"));
    m_btnSource->setGeometry(Pixels(kBtnSource));
    m_btnSource->setToolTip(tr("Browse for a memory card"));

    m_image1->setObjectName(QStringLiteral("Image1"));
    m_image1->setGeometry(Pixels(profile.image1));
    m_image1->setPixmap(ui::FormatPicture(profile.source, devicePixelRatio()));
    m_image1->setScaledContents(profile.image1Stretched);
    m_image1->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    m_label3->setObjectName(QStringLiteral("Label3"));
    m_label3->setText(Text(profile.description));
    m_label3->setGeometry(Pixels({kLabel3Left, kLabel3Top, kLabel3Width, profile.label3Height}));

    // The Convert button shows the target format's picture above its caption.
    m_btnStart->setObjectName(QStringLiteral("btnStart"));
    m_btnStart->setGeometry(Pixels(kBtnStart));
    m_btnStart->setAccessibleName(QString::fromLatin1(kStartCaption));
    m_btnStart->setDefault(true);
    auto* startLayout = new QVBoxLayout(m_btnStart);
    startLayout->setContentsMargins(4, 4, 4, 4);
    startLayout->setSpacing(2);
    auto* targetPicture = new QLabel(m_btnStart);
    targetPicture->setObjectName(QStringLiteral("btnStartPicture"));
    targetPicture->setPixmap(ui::FormatPicture(profile.target, devicePixelRatio()));
    targetPicture->setAlignment(Qt::AlignCenter);
    auto* startCaption = new QLabel(QString::fromLatin1(kStartCaption), m_btnStart);
    startCaption->setObjectName(QStringLiteral("btnStartCaption"));
    startCaption->setAlignment(Qt::AlignCenter);
    for (QLabel* part : {targetPicture, startCaption}) {
        part->setAttribute(Qt::WA_TransparentForMouseEvents);
        startLayout->addWidget(part);
    }

    m_label2->setObjectName(QStringLiteral("Label2"));
    m_label2->setGeometry(Pixels({kLabel2Left, profile.label2Top, kLabel2Width, kLabel2Height}));
    QFont creditFont = ui::ArialFont(kCreditPointSize);
    creditFont.setUnderline(true);
    creditFont.setWeight(QFont::Normal);
    m_label2->setFont(creditFont);
    QPalette creditPalette = m_label2->palette();
    creditPalette.setColor(QPalette::WindowText, QColor::fromRgb(kCreditColour));
    m_label2->setPalette(creditPalette);
    m_label2->setToolTip(QString::fromLatin1(kMakerPage));
    m_label2->setCursor(Qt::PointingHandCursor);
    m_label2->installEventFilter(this);

    setTabOrder(m_txtSource, m_btnSource);
    setTabOrder(m_btnSource, m_btnStart);
    connect(m_btnSource, &QPushButton::clicked, this, &ConverterWindow::btnSource_Click);
    connect(m_btnStart, &QPushButton::clicked, this, &ConverterWindow::btnStart_Click);
    m_txtSource->setFocus();
}

std::string ConverterWindow::sourceText() const {
    return m_txtSource->text().toStdString();
}

void ConverterWindow::btnSource_Click() {
    const QString chosen =
        m_dialogs.openFile(this, Text(m_profile.filter), QString::fromLatin1(kBrowseTitle),
                           QString::fromLatin1(kBrowseFolder));
    m_txtSource->setText(QDir::toNativeSeparators(chosen));  // a cancel empties the box
}

void ConverterWindow::setStatusText(const std::string& text) {
    m_label3->setText(QString::fromStdString(text));
}

void ConverterWindow::repaintNow() {
    // Only the status line changes during a run; painting what changed shows the count at once.
    m_label3->repaintNow();
}

std::string ConverterWindow::caption() const {
    return windowTitle().toStdString();
}

std::string ConverterWindow::description() const {
    return std::string(m_profile.description);
}

void ConverterWindow::showMessage(const std::string& text, const std::string& title) {
    m_dialogs.message(this, QString::fromStdString(text), QString::fromStdString(title));
}

std::string ConverterWindow::SaveDialog(const std::string& filter, const std::string& title,
                                        const std::string& initDir,
                                        const std::string& defaultFilename) {
    return m_dialogs
        .saveFile(this, QString::fromStdString(filter), QString::fromStdString(title),
                  QString::fromStdString(initDir), QString::fromStdString(defaultFilename))
        .toStdString();
}

void ConverterWindow::btnStart_Click() {
    const core::ConversionDirection direction = DirectionOf(m_profile);
    if (m_profile.mode == ConvertMode::Batch) {
        ConvertFolder(*this, direction);
    } else {
        ConvertOneFile(*this, direction);
    }
}

void ConverterWindow::Label2_Click() {
    // Nothing is shown when no browser can open the page.
    QDesktopServices::openUrl(QUrl(QString::fromLatin1(kMakerPage)));
}

void ConverterWindow::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        event->accept();  // there is no cancel button: Esc does not close the window
        return;
    }
    QDialog::keyPressEvent(event);
}

void ConverterWindow::dragEnterEvent(QDragEnterEvent* event) {
    if (!QDir::toNativeSeparators(ui::DroppedFile(event->mimeData())).isEmpty()) {
        event->acceptProposedAction();
    }
}

void ConverterWindow::dropEvent(QDropEvent* event) {
    const QString path = QDir::toNativeSeparators(ui::DroppedFile(event->mimeData()));
    if (!path.isEmpty()) {
        m_txtSource->setText(path);
        event->acceptProposedAction();
    }
}

bool ConverterWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_label2 && event->type() == QEvent::MouseButtonRelease) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton &&
            m_label2->rect().contains(mouse->position().toPoint())) {
            Label2_Click();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

}  // namespace converter
