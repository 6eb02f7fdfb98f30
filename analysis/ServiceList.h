#pragma once

#include <QChar>
#include <QString>
#include <QStringList>

// The items of a list the web service sends: the reply without its surrounding blanks, split at the
// separator, up to its first empty item. An empty reply has none.
QStringList ServiceListItems(const QString& reply, QChar separator);
