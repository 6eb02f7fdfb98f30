#pragma once

#include "SkinnedDialog.h"

#include <QVector>

class EventLabel;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class ShineProgress;
namespace platform {
class Database;
}

// The question search: walks the course tree node by node, up or down from the selected node,
// and selects and previews the first exercise whose sentence or translation holds the text. The
// learner searches on from there, keeps the exercise found ("移至此題") or goes back to the one the
// search started from ("取消"). While it is open the main window is disabled and its function
// buttons are greyed.
class frmSearch : public SkinnedDialog<frmSearch> {
    Q_OBJECT
public:
    frmSearch();
    void Form_Load();
    void Form_Activate();
    void SetDefaultValue();

    EventLabel* picCaption = nullptr;
    QLabel* lblCaption = nullptr;
    QLineEdit* txtSearch = nullptr;
    QPushButton* cmdSearch = nullptr;
    QPushButton* cmdClear = nullptr;
    QPushButton* cmdCancel = nullptr;
    QPushButton* cmdLocate = nullptr;
    QWidget* picOption = nullptr;
    QVector<QRadioButton*> optDirect; // 0 up, 1 down
    QVector<EventLabel*> lblDirect;
    QVector<QLabel*> lblS;
    QLabel* lblMessage = nullptr;
    ShineProgress* progress = nullptr; // picProgress, picProgressInner, imgProgressFlash, tmrProgressFlash

    // Node indexes in the tree's order of nodes (from 1): where the search started, the last hit.
    qint16 StartNodeIndex = 0;
    qint16 FoundNodeIndex = 0;

    void cmdSearch_Click();
    void cmdClear_Click();
    void cmdLocate_Click();
    void cmdCancel_Click();
    void txtSearch_KeyPress(int KeyAscii);
    void lblDirect_Click(qint16 Index);
    void imgClose_Click() override;

    // Whether the exercise of this unit has the text in its sentence or its translation, the text
    // taken literally and without regard to letter case: a recordset of its own on the course
    // database, which a walk opens once. No database or a query that fails finds nothing.
    static bool IsHit(platform::Database* course, const QString& unitId, const QString& text);

protected:
    void FadeOutEnded() override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Enter with no button focused searches.
    void DefaultPressed() override;

private:
    void SetBusy(bool busy);
    // Selects the node with this index in the tree, in code (no click is raised), and has the main
    // window handle it as a click.
    static void HandleNode(int index);
    // 移至此題 and 取消: the node handled, then the window closed.
    void GoAndClose(int index);
    static void GreyMainWindow();

    bool m_searching = false;
    bool m_closeAfterSearch = false;
    // A press of 搜尋, 移至此題 or 取消 is being handled: the node handling and the walk let events
    // through, and a press that comes meanwhile is dropped.
    bool m_acting = false;
};
