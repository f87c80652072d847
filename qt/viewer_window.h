#pragma once

// The card viewer's window: the table of the card shown, its health in the status line, and the
// File and Edit actions. It only reads cards; Save As is the one thing that writes a file.

#include <QMainWindow>
#include <QString>
#include <optional>

#include "cardformat/card_file.h"
#include "ui/dialogs.h"
#include "viewer/window_texts.h"

class QAction;
class QLabel;
class QPushButton;
class QTableView;

namespace viewer {

class CardTableModel;

class ViewerWindow final : public QMainWindow {
    Q_OBJECT

  public:
    explicit ViewerWindow(ui::DialogService& dialogs = ui::SystemDialogs(),
                          QWidget* parent = nullptr);
    ~ViewerWindow() override;

    // Shows the card in the file at `path` in place of the one shown. When there is none, the card
    // shown stays and the text that says why (naming the file) is returned.
    std::optional<QString> load(const QString& path);
    // load(), and a message box with the reason when there is no card.
    bool openPath(const QString& path);
    void showFailure(const QString& text);

    // The window's actions.
    void openFile();
    void reload();
    void saveAs();
    void copyRows();
    void showProblems();

    CardTableModel& model() { return *m_model; }
    const QString& path() const { return m_path; }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

  private:
    void buildMenus();
    void showCard();
    void fitColumns();
    void estimateColumns();
    void fitToCard();
    void followScreen();
    QString dialogFolder() const;

    ui::DialogService& m_dialogs;
    CardTableModel* m_model;
    QTableView* m_table;
    QLabel* m_freeBlocks;
    QPushButton* m_health;
    QAction* m_reload = nullptr;
    QAction* m_saveAs = nullptr;
    std::optional<cardformat::CardFile> m_card;
    QString m_path;
    bool m_fitted = false;
    bool m_columnsEstimated = false;
    bool m_followsScreen = false;
};

}  // namespace viewer
