#include "Cp950.h"
#include "Downloader.h"
#include "Files.h"
#include "HttpClient.h"
#include "Packages.h"
#include "Sandbox.h"
#include "SharedState.h"
#include "Signature.h"
#include "StandInService.h"
#include "mdlCommon.h"

#include <QDir>
#include <gtest/gtest.h>

using mdlCommon::State;
using testsupport::StandInService;

namespace {

// The stand-in with one course package signed by a key of the test, reached through the program's
// own web-service client with the installation settings naming it.
class StandInServiceTest : public testsupport::SandboxTest {
protected:
    void SetUp() override {
        const QString packages = sandbox.root() + "/packages";
        QDir().mkpath(packages);
        package = packages + "/a1.giz";
        // The course title holds Chinese text, an ampersand and angle brackets, so the course page
        // shows whether it both converts and escapes it.
        ASSERT_TRUE(testsupport::writePackage(
            package,
            {{"A1.wox", "R\r\n" + platform::cp950Encode(QString::fromUtf8("英文 & <句型>")) + "\r\n"},
             {"A1/frasewell.mdb", "db"},
             {"A1/A1.ver", "2012.3\r\n"}}));
        ASSERT_TRUE(platform::signFile(package, key.privateKey));
        start();
    }

    void start() {
        service = std::make_unique<StandInService>(records(), "the key", QStringList{package},
                                                   QStringList{"--version", "2.4000.1"});
        ASSERT_TRUE(service->isRunning()) << service->output().toStdString();
        // The settings and State must both name the service just started, since a restart may
        // bring another address.
        sandbox.writeSettings({{"AccessKey", "the key"}, {"ServerBaseUrl", service->baseUrl()}});
        State.ServerBaseUrl = service->baseUrl();
    }

    // The path stays the same throughout a test, which is what lets a restarted service find the
    // earlier records.
    QString records() const { return sandbox.root() + "/records.sqlite"; }

    // Fetches the course page for a learner who has the given courses, a list with a comma after
    // each code, and decodes it from CP950.
    QString page(const QString& installed) const {
        const platform::HttpReply reply = platform::httpPostForm(
            service->baseUrl() + "qev_download/default.asp?c=" + installed + "&v=1", {});
        return platform::cp950Decode(reply.body);
    }

    // The "(no reply)" text keeps a failed request apart from an empty answer, which the tests
    // expect for a learner without records.
    QString post(const QString& page, const platform::FormFields& fields) const {
        return mdlCommon::PostServiceForm(page, fields).value_or("(no reply)");
    }

    // Made anew for each test; the private half signs the package and the public half checks the
    // downloaded copy.
    platform::SigningKey key = platform::generateSigningKey();
    QString package;
    std::unique_ptr<StandInService> service;
};

TEST_F(StandInServiceTest, AnswersReachabilityAndVersionsAsTheProgramReadsThem) {
    EXPECT_TRUE(mdlCommon::CheckConnection());
    // Started with version 2.4000.1, the service is expected to give all of it for qev but only
    // the leading 2 for qevbig.
    EXPECT_EQ(mdlCommon::GetServerVersion("qev"), "2.4000.1");
    EXPECT_EQ(mdlCommon::GetServerVersion("qevbig"), "2");
    EXPECT_EQ(mdlCommon::GetCourseVersion("A1"), "2012.3") << "the version the package brings";
    EXPECT_EQ(mdlCommon::CheckPublisherNews(), QString()) << "no news";

    // The running service still expects "the key"; only the client's setting changes.
    sandbox.writeSettings({{"AccessKey", "another key"}});
    EXPECT_FALSE(mdlCommon::CheckConnection()) << "a wrong access key gets no service";
}

TEST_F(StandInServiceTest, TheCoursePageLinksItsCoursesAndThePackagesComeWithTheirSignatures) {
    const QString fresh = page("");
    EXPECT_TRUE(fresh.contains("href='cmd:A1'")) << fresh.toStdString();
    EXPECT_FALSE(fresh.contains("cmd:re:"));
    EXPECT_TRUE(fresh.contains(QString::fromUtf8("英文 &amp; &lt;句型&gt;"))) << "the title, escaped";
    // B2 is not among the service's packages and stands first, so A1 has to be recognised further
    // along the list. Its link then changes from cmd:A1 to cmd:re:A1.
    const QString installed = page("B2,A1,");
    EXPECT_TRUE(installed.contains("href='cmd:re:A1'"));

    const QString target = sandbox.dataRoot() + "/A1.giz";
    EXPECT_EQ(platform::downloadToFile(service->baseUrl() + "qev_download/A1.giz", target, {}),
              platform::BindStatus::Ok);
    // The signature is saved beside the package under the same name plus .sig, before the pair is
    // checked.
    EXPECT_EQ(platform::downloadToFile(service->baseUrl() + "qev_download/A1.giz.sig", target + ".sig", {}),
              platform::BindStatus::Ok);
    EXPECT_TRUE(platform::readSignedFile(target, {key.publicKey}).has_value());
    EXPECT_EQ(platform::downloadToFile(service->baseUrl() + "qev_download/B2.giz", target, {}),
              platform::BindStatus::ResourceNotFound);
}

TEST_F(StandInServiceTest, UploadedRecordsComeBackBySyncAlsoAfterARestart) {
    // The progress sync's fields, in the address or in the body.
    const auto progress = [&](const QString& pno) {
        // Asks the same question both ways and expects equal answers, then returns one of them for
        // the caller to compare.
        const QString inAddress =
            mdlCommon::PostServiceForm("p_qev_getprogress.asp", {{"pno", pno}, {"courseid", "A1"}},
                                       mdlCommon::ReplyStatus::Any, mdlCommon::FieldPlace::InAddress)
                .value_or("(no reply)");
        EXPECT_EQ(post("p_qev_getprogress.asp", {{"pno", pno}, {"courseid", "A1"}}), inAddress);
        return inAddress;
    };
    // U2 is sent first with flag 2 and last with flag 3. The later flag must replace the earlier
    // one, leaving one entry per unit: U1:2,U2:3.
    for (const auto& [unit, flag] : {std::pair{"U2", "2"}, {"U1", "2"}, {"U2", "3"}})
        post("p_qev_setprogress.asp", {{"pno", "P1"}, {"courseId", "A1"}, {"unitid", unit}, {"flag", flag}});
    post("p_qev_proc_seterr.asp",
         {{"pno", "P1"}, {"courseId", "A1"}, {"errstr", QString::fromUtf8("E1:2@錯:1")}});

    // Nothing is uploaded between the two passes, so the second can only succeed with records that
    // outlived the first service.
    for (const bool restarted : {false, true}) {
        SCOPED_TRACE(restarted ? "after a restart" : "at once");
        if (restarted) {
            // The old service has to go first: start() alone would create the new one on the same
            // records file while the old one still existed.
            service.reset();
            start();
        }
        EXPECT_EQ(progress("P1"), "U1:2,U2:3");
        EXPECT_EQ(post("p_qev_proc_geterr.asp", {{"courseId", "A1"}, {"pno", "P1"}}),
                  QString::fromUtf8("E1:2@錯:1"));
        EXPECT_EQ(progress("P2"), "") << "another learner has none";
        EXPECT_EQ(post("p_qev_proc_geterr.asp", {{"courseId", "A1"}, {"pno", "P2"}}), "");
    }
}

} // namespace
