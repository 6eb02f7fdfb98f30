// What the README tells a newcomer, held against the program.
#include "Files.h"
#include "InstallSettings.h"
#include "Sandbox.h"
#include "frmMessage.h"
#include "mdlCommon.h"

#include <QRegularExpression>

using mdlCommon::State;

namespace {

QString readme() {
    return QString::fromUtf8(testsupport::readFile(testsupport::sourcePath("README.md")).value_or(""));
}

class ReadmeTest : public testsupport::SandboxTest {};

// The lines the README gives for naming a course service, written into an installation's settings,
// name one that the program asks.
TEST_F(ReadmeTest, ItsLinesForACourseServiceNameOne) {
    const QRegularExpressionMatch block = QRegularExpression(R"(```ini\n((?:.*\n)*?)```)").match(readme());
    ASSERT_TRUE(block.hasMatch()) << "the README shows no settings lines";
    testsupport::writeFile(sandbox.settingsFile(), block.captured(1).toUtf8());

    mdlCommon::InitGlobals();

    EXPECT_TRUE(mdlCommon::CourseServiceSet());
    EXPECT_TRUE(mdlCommon::IsWebAddress(State.ServerBaseUrl)) << State.ServerBaseUrl.toStdString();
    EXPECT_FALSE(State.AccountNo.isEmpty());
    EXPECT_FALSE(platform::InstallSettings::load().accessKey().isEmpty());
}

// Each message the README quotes, by its number and its text, is the one the learner is shown.
TEST_F(ReadmeTest, EveryMessageItQuotesReadsAsTheProgramShowsIt) {
    QRegularExpressionMatchIterator quotes =
        QRegularExpression(QString::fromUtf8(R"re(message "(\d+)"\s*\(「([^」]*)」\))re"))
            .globalMatch(readme());
    int quoted = 0;
    while (quotes.hasNext()) {
        const QRegularExpressionMatch quote = quotes.next();
        ++quoted;
        EXPECT_EQ(frmMessage::MessageText(quote.captured(1)), quote.captured(2))
            << quote.captured(0).toStdString();
    }
    EXPECT_GE(quoted, 2);
}

} // namespace
