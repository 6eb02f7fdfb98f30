// Stand-in for the analysis program in tests: reads and writes the registry store as another
// process would.
//   fake_engine get <key> <name>          prints the value's text
//   fake_engine set <key> <name> <text>   writes a text value
#include "RegistryStore.h"

#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const platform::RegistryStore store;
    if (args.size() == 4 && args[1] == "get") {
        platform::RegistryStore::Value value;
        if (store.readValue(args[2], args[3], value) != platform::RegistryStore::Success)
            return 1;
        QTextStream(stdout) << value.text;
        return 0;
    }
    if (args.size() == 5 && args[1] == "set")
        return store.writeSz(args[2], args[3], args[4]) == platform::RegistryStore::Success ? 0 : 1;
    return 2;
}
