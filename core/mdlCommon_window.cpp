#include "mdlCommon.h"

#include <QDesktopServices>
#include <QMessageBox>
#include <QUrl>

namespace mdlCommon {

void OpenWebPage(const QString& url) {
    // Only web and local-file addresses: an address from a course or the service must never start
    // some other handler of the desktop.
    const QUrl address(url, QUrl::StrictMode);
    const QString scheme = address.scheme().toLower();
    const bool allowed = address.isValid() && (scheme == "http" || scheme == "https" || scheme == "file");
    if (allowed && QDesktopServices::openUrl(address))
        return;
    QMessageBox::critical(nullptr, QString::fromUtf8("發生無法預期錯誤"),
                          QString::fromUtf8("無法正常啟動瀏覽器!"));
}

} // namespace mdlCommon
