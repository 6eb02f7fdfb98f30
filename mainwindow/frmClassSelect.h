#pragma once

#include "SkinnedDialog.h"

#include <QStringList>

class EventLabel;
class QLabel;
class QListWidget;
class QPushButton;

// The course chooser: lists the courses installed in the product folder and loads the chosen one,
// or sends the learner to the download window.
class frmClassSelect : public SkinnedDialog<frmClassSelect> {
    Q_OBJECT
public:
    frmClassSelect();
    void Form_Load();
    void Form_Activate();
    // Sets the captions and lists the installed courses again, the first one selected.
    void SetDefaultValue();
    void cmdLoad_Click();
    void cmdDownload_Click();

    // Makes the course of this code (upper case; "" for the chooser's selected entry) the loaded
    // one. When its files are missing or out of date the learner has been told, the chooser is
    // closed, nothing of the loaded course changes and DownloadRequested() is true; when its
    // databases are damaged, the same with ChooserRequested() true instead.
    static void ReloadClass(const QString& pCourseId);
    // Loads the course; when it cannot be loaded the learner goes on with ShowChooser().
    static void LoadCourse(const QString& pCourseId);

    // The learner chooses a course: the chooser is shown modally. When the download window is asked
    // for (the download button, a course that could not be loaded) it opens after the chooser has
    // gone and the chooser follows it again, all in this one loop, never one window's modal wait
    // inside another's. Returns once the chooser was closed or a course loaded.
    static void ShowChooser();
    static bool DownloadRequested() { return s_downloadRequested; }
    static bool ChooserRequested() { return s_chooserRequested; }

    EventLabel* picCaption = nullptr;
    QLabel* lblCaption = nullptr;
    QLabel* lblMessage = nullptr;
    QListWidget* lstClass = nullptr;
    // The course codes, entry for entry in the order of lstClass.
    QStringList lstClassName;
    QPushButton* cmdLoad = nullptr;
    QPushButton* cmdDownload = nullptr;

protected:
    void changeEvent(QEvent* event) override;
    // Enter with no button focused loads the selected course.
    void DefaultPressed() override;

private:
    // The code of the entry selected in the chooser, "" when there is no chooser or no selection.
    static QString SelectedListCode();

    static inline bool s_downloadRequested = false;
    static inline bool s_chooserRequested = false;
    // The load button's course is being loaded: a second press that the load lets through is
    // dropped. Kept apart from the chooser, which the load unloads.
    static inline bool s_loading = false;
    // The chooser lost its activation because the whole program did.
    bool m_programLeft = false;
};
