// The main page view's own link schemes.
#include "MainViewLinks.h"
#include "SharedState.h"
#include "frmErrSentence.h"
#include "frmMain.h"

#include <QTimer>
#include <QUrl>

using mdlCommon::State;

void frmMain::webMain_BeforeNavigate2(const QUrl& URL, bool& Cancel) {
    const MainViewLinks::Link link = MainViewLinks::Classify(QUrl::fromPercentEncoding(URL.toEncoded()));
    switch (link.kind) {
    case MainViewLinks::Kind::ErrorSentences:
        Cancel = true;
        // The list opens once the view has its answer: no window is made inside its question.
        QTimer::singleShot(0, this, [this, code = link.errorCode] {
            ActOnPress([this, code] { ShowErrSentenceList(code); });
        });
        break;
    case MainViewLinks::Kind::Private:
        Cancel = true;
        break;
    case MainViewLinks::Kind::Other:
        break;
    }
}

void frmMain::ShowErrSentenceList(const QString& pErrCode) {
    if (!State.ErrSentenceFormOpen) {
        // A list that is still fading out after its close gives way to a new one.
        frmErrSentence::unload();
        frmErrSentence::instance().show();
    }
    frmErrSentence::instance().ShowErrSentence(pErrCode);
}
