/*
 * Closes the shown windows from newest to oldest, working on its own list.
 */
#include "SingleForm.h"
#include "mdlCommon.h"

namespace mdlCommon {

void UnloadAllForms() {
    // A QPointer becomes null when its widget is destroyed, so a window that vanishes while
    // another closes is skipped.
    const QList<QPointer<QWidget>> forms = ShownForms();
    for (qsizetype i = forms.size() - 1; i >= 0; --i)
        if (forms[i])
            forms[i]->close();
}

} // namespace mdlCommon
