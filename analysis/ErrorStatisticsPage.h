#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QtGlobal>

// The error-statistics page: per counted error code a heading with its count and a block, opened
// and closed by a click on the heading, with the explanations of the code and of every code that
// begins with it.
class ErrorStatisticsPage {
public:
    struct Category {
        QString code;      // as stored, without its surrounding blanks
        qint32 count = 0;  // above 0
        QStringList notes; // the explanations in their order, HTML as the course holds them
    };

    struct Records {
        bool any = false;           // the user database holds error rows, counted or not
        QList<Category> categories; // the rows counted above 0, in code order
    };

    // The rows of the user database's mistakes and, for each counted code, the explanations of the
    // course's errpoint rows whose code begins with it, in err_id order (a Null explanation reads
    // "Null"). Unreadable databases read as no records.
    static Records Load(const QString& userConnection, const QString& courseConnection);

    // The whole page. installFolder holds ui/folder-off.gif and ui/folder-on.gif. Codes come from
    // outside and are escaped wherever they stand: as text, in ids and in the script's string.
    static QString Build(const Records& records, const QString& installFolder);
};
