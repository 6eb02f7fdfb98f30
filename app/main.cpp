#include "mdlCommon.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    mdlCommon::InitGlobals();
    mdlCommon::SetConnectionStrings();
    return 0;
}
