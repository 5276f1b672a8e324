// The update notifier inside the add-on, attached to the simulated host with
// the shipped configuration: the worker's post reaches the notice through the
// host's event loop, the simulated user answers it, and the acknowledged
// version lives in the host's preferences. Only the download is redirected
// to a loopback server (the shipped manifest URL is a placeholder), and the
// 15-second wait is cut to nothing except where it is the point.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "Fixture.hpp"
#include "LoopbackServer.hpp"
#include "dgsim/Control.hpp"
#include "kit/AzimoraResIDs.hpp"
#include "sim/Host.hpp"
#include "sim/InProcess.hpp"
#include "sim/Silent.hpp"
#include "update/Detail.hpp"
#include "update/Notice.hpp"
#include "update/Settings.hpp"
#include "update/Update.hpp"

namespace azmtest {
namespace {

using namespace std::chrono_literals;
namespace upd = vexal::update;

constexpr short kNoticeId = azm::res::notice::kDialogId;
using namespace azm::res::notice;

const std::string kMessage02 =
    "Je k dispozici nová verze 0.2 doplňku vexal. Azimora (máte 0.1). Stáhněte si ji na "
    "stránce:";
const std::string kHintText =
    "Doplněk přeinstalujte (nahraďte jeho soubor novým) a restartujte Archicad.";

std::mutex gRedirectMutex;
std::string gServerUrl;
std::vector<std::string> gAskedUrls;

// The download, aimed at the loopback server whatever URL is configured.
bool FromLoopback(const char* url, std::string& out) {
    std::string target;
    {
        std::lock_guard<std::mutex> lock(gRedirectMutex);
        gAskedUrls.emplace_back(url ? url : "(null)");
        target = gServerUrl;
    }
    return upd::DownloadText(target.c_str(), out);
}

int Calls(const std::map<std::string, int>& calls, const std::string& name) {
    const auto it = calls.find(name);
    return it == calls.end() ? 0 : it->second;
}

std::vector<dgsim::ModalRecord> Notices() {
    std::vector<dgsim::ModalRecord> out;
    for (const auto& m : dgsim::Modals())
        if (!m.alert && m.resId == kNoticeId)
            out.push_back(m);
    return out;
}

const dgsim::ItemInfo* ItemOf(const dgsim::ModalRecord& m, short id) {
    for (const auto& item : m.items)
        if (item.id == id)
            return &item;
    return nullptr;
}

std::vector<std::string> Lines(const std::string& file) {
    std::ifstream in(file);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

class NoticeInAddOn : public ::testing::Test {
  protected:
    sim::Host& host = sim::Host::Instance();
    LoopbackServer server;
    std::string dir, prefsFile, openLog;

    void SetUp() override {
        ClearProxyEnvironment();
        dir = azmtest::MakeTempDir("azm-notice");
        ASSERT_FALSE(dir.empty());
        prefsFile = dir + "/prefs.json";
        openLog = dir + "/opened.log";
        setenv("AZIMORA_OPEN_LOG", openLog.c_str(), 1);

        host.Reset(false);
        host.SetPreferencesFile(prefsFile);
        dgsim::Reset();
        auto& seams = upd::detail::TheSeams();
        seams = upd::detail::Seams{};
        seams.wait = 0s;
        seams.download = FromLoopback;
        {
            std::lock_guard<std::mutex> lock(gRedirectMutex);
            gServerUrl = server.Url("/verze.json");
            gAskedUrls.clear();
        }
        server.Set("/verze.json", {200, "{\"verze\": \"0.2\"}"});
    }

    void TearDown() override {
        if (host.AddOnLoaded())
            host.Stop();
        upd::detail::Rewind();
        upd::detail::TheSeams() = upd::detail::Seams{};
        dgsim::Reset();
        unsetenv("AZIMORA_OPEN_LOG");
        std::remove(prefsFile.c_str());
        std::remove(openLog.c_str());
        rmdir(dir.c_str());
    }

    // One load of the add-on, as far as the worker's end: whatever it posted
    // waits in the host's event loop. `prefs`, when set, is the record a
    // former run left (the host keeps it per add-on, so it goes in once the
    // add-on is attached).
    void Load(std::optional<sim::Preferences> prefs = std::nullopt) {
        upd::detail::Rewind();  // the module's statics start afresh on each load
        host.AttachInProcess(sim::LinkedEntries(), AZM_ADDON_DIR);
        if (prefs)
            host.PutPreferences(*prefs);
        const auto started = host.Start();
        ASSERT_EQ(started.registerResult, NoError);
        ASSERT_EQ(started.initializeResult, NoError);
        auto& worker = upd::S().worker;
        ASSERT_TRUE(worker.joinable());
        worker.join();
    }

    void Unload() { EXPECT_EQ(host.Stop(), NoError); }

    // A load, the event loop, the answer given and an unload; the notices
    // this load showed.
    std::vector<dgsim::ModalRecord> Run(std::vector<short> clicks,
                                        std::optional<sim::Preferences> prefs = std::nullopt) {
        const std::size_t before = Notices().size();
        dgsim::ClearModalAnswers();
        dgsim::QueueModalAnswer(std::move(clicks));
        Load(std::move(prefs));
        host.Idle();
        Unload();
        const auto all = Notices();
        return {all.begin() + std::ptrdiff_t(before), all.end()};
    }

    std::optional<sim::Preferences> Stored() const {
        sim::Host& h = sim::Host::Instance();
        return h.StoredPreferences();
    }
};

TEST_F(NoticeInAddOn, ShowsTheShippedTextsOnce) {
    dgsim::QueueModalAnswer({kDismiss});
    Load();
    EXPECT_EQ(host.QueuedCalls(), 1u);
    const auto calls = host.TakeCalls();
    EXPECT_EQ(Calls(calls, "ACAPI_AddOnAddOnCommunication_RegisterSupportedService"), 1);
    EXPECT_EQ(Calls(calls, "ACAPI_AddOnIntegration_InstallModulCommandHandler"), 1);
    EXPECT_EQ(Calls(calls, "ACAPI_AddOnAddOnCommunication_CallFromEventLoop"), 1);
    EXPECT_TRUE(host.ServiceSupported(upd::FourCharCode("AZUP"), 1));
    // The worker asked for the shipped manifest.
    {
        std::lock_guard<std::mutex> lock(gRedirectMutex);
        EXPECT_EQ(gAskedUrls, std::vector<std::string>{upd::settings::kManifestUrl});
    }
    host.Idle();
    const auto notices = Notices();
    ASSERT_EQ(notices.size(), 1u);
    const auto& n = notices[0];
    ASSERT_NE(ItemOf(n, kMessage), nullptr);
    EXPECT_EQ(ItemOf(n, kMessage)->text, kMessage02);
    ASSERT_NE(ItemOf(n, kLink), nullptr);
    EXPECT_EQ(ItemOf(n, kLink)->text, upd::settings::kPageLabel);
    EXPECT_EQ(ItemOf(n, kLink)->fontStyle, DG::Font::Underline);  // 0x30, a value
    EXPECT_EQ(ItemOf(n, kLink)->textColor, Gfx::Color(0, 90, 200, 255));
    ASSERT_NE(ItemOf(n, kHint), nullptr);
    EXPECT_EQ(ItemOf(n, kHint)->text, kHintText);
    // The buttons keep their captions from the resource.
    ASSERT_NE(ItemOf(n, kDismiss), nullptr);
    ASSERT_NE(ItemOf(n, kRemember), nullptr);
    EXPECT_FALSE(ItemOf(n, kDismiss)->text.empty());
    EXPECT_FALSE(ItemOf(n, kRemember)->text.empty());
    EXPECT_NE(ItemOf(n, kDismiss)->text, ItemOf(n, kRemember)->text);

    // A second post of the command finds nothing pending.
    EXPECT_EQ(host.PostModuleCommand(upd::FourCharCode("AZUP"), 1), NoError);
    host.Idle();
    EXPECT_EQ(Notices().size(), 1u);
}

TEST_F(NoticeInAddOn, RememberStoresTheVersionAndTheNextLoadIsQuiet) {
    ASSERT_EQ(Run({kRemember}).size(), 1u);
    const auto stored = Stored();
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(stored->version, 1);
    EXPECT_EQ(stored->bytes, std::string("0.2") + std::string(21, '\0'));

    EXPECT_TRUE(Run({kDismiss}).empty());
    EXPECT_EQ(server.Requests(), 2);  // the second load looked, and held back

    // A newer one is announced again.
    server.Set("/verze.json", {200, "{\"verze\": \"0.3\"}"});
    const auto third = Run({kDismiss});
    ASSERT_EQ(third.size(), 1u);
    EXPECT_EQ(ItemOf(third[0], kMessage)->text,
              "Je k dispozici nová verze 0.3 doplňku vexal. Azimora (máte 0.1). Stáhněte si ji "
              "na stránce:");
}

TEST_F(NoticeInAddOn, DismissStoresNothingAndTheNextLoadShowsItAgain) {
    ASSERT_EQ(Run({kDismiss}).size(), 1u);
    EXPECT_FALSE(Stored().has_value());
    EXPECT_EQ(Run({kDismiss}).size(), 1u);
    EXPECT_FALSE(Stored().has_value());
}

TEST_F(NoticeInAddOn, TheLinkOpensThePageAndTheNoticeStaysOpen) {
    // Link, link again, then remember: the clicks after the first one still
    // reach the open notice.
    const auto shown = Run({kLink, kLink, kRemember});
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(Lines(openLog),
              (std::vector<std::string>{upd::settings::kPageUrl, upd::settings::kPageUrl}));
    EXPECT_EQ(dgsim::LastModal()->result, 1);
    ASSERT_TRUE(Stored().has_value());

    // Only the link opens anything; closing the notice otherwise (the
    // simulated user presses Escape after the link) remembers nothing.
    host.Reset(false);
    ASSERT_EQ(Run({kMessage, kLink}).size(), 1u);
    EXPECT_EQ(Lines(openLog).size(), 3u);
    EXPECT_EQ(dgsim::LastModal()->result, 2);
    EXPECT_FALSE(Stored().has_value());
}

// The notifier's steps in the entry functions: a refused service ends the
// registration with its code; a refused command handler ends the
// initialisation before any notification is caught, and no worker starts.
TEST_F(NoticeInAddOn, AFailingRegistrationOrInstallEndsTheEntryWithItsCode) {
    upd::detail::Rewind();
    host.Fail("ACAPI_AddOnAddOnCommunication_RegisterSupportedService", APIERR_BADPARS);
    host.AttachInProcess(sim::LinkedEntries(), AZM_ADDON_DIR);
    auto started = host.Start();
    EXPECT_EQ(started.registerResult, APIERR_BADPARS);
    EXPECT_FALSE(started.initializeCalled);
    EXPECT_FALSE(upd::S().worker.joinable());
    host.Stop();
    host.Heal("ACAPI_AddOnAddOnCommunication_RegisterSupportedService");

    upd::detail::Rewind();
    host.Fail("ACAPI_AddOnIntegration_InstallModulCommandHandler", APIERR_GENERAL);
    host.AttachInProcess(sim::LinkedEntries(), AZM_ADDON_DIR);
    host.TakeCalls();
    started = host.Start();
    EXPECT_EQ(started.registerResult, NoError);
    EXPECT_EQ(started.initializeResult, APIERR_GENERAL);
    EXPECT_FALSE(upd::S().worker.joinable());
    const auto calls = host.TakeCalls();
    EXPECT_EQ(Calls(calls, "ACAPI_ProjectOperation_CatchProjectEvent"), 0);
    EXPECT_EQ(Calls(calls, "ACAPI_GetPreferences"), 0);
    EXPECT_EQ(server.Requests(), 0);
}

// Only a plain address is opened: one holding anything a shell or the
// system's opener could read as more is not opened at all, so nothing it
// smuggles in runs.
TEST_F(NoticeInAddOn, OpensNoUrlThatIsNotAPlainAddress) {
    const std::string mark = dir + "/mark";
    const std::string page = "https://azimora.example.invalid/stazeni";
    for (const std::string& url :
         {page + ";touch " + mark, page + "$(touch " + mark + ")", page + "`touch " + mark + "`",
          page + "|touch " + mark, page + "&touch " + mark, page + "\ntouch " + mark,
          page + " " + mark, page + ">" + mark, page + "?a=1&b=2", page + "'", page + "\"",
          std::string("-a ") + mark, std::string()}) {
        upd::OpenInBrowser(url.c_str());
        EXPECT_TRUE(Lines(openLog).empty()) << url;
        EXPECT_NE(access(mark.c_str(), F_OK), 0) << url;
    }
    upd::OpenInBrowser(nullptr);
    upd::OpenInBrowser("https://azimora.example.invalid/stazeni/0.2,cs=1%20+x@y~z");
    EXPECT_EQ(Lines(openLog), std::vector<std::string>{
                                  "https://azimora.example.invalid/stazeni/0.2,cs=1%20+x@y~z"});
}

struct PrefsCase {
    const char* what;
    Int32 version;
    std::string bytes;
    bool shown;
};

TEST_F(NoticeInAddOn, OnlyARecordOfVersionOneAnd24BytesCountsAsAcknowledged) {
    const PrefsCase cases[] = {
        {"the add-on's own record", 1, std::string("0.2") + std::string(21, '\0'), false},
        {"16 bytes", 1, std::string("0.2") + std::string(13, '\0'), true},
        {"25 bytes", 1, std::string("0.2") + std::string(22, '\0'), true},
        {"record version 2", 2, std::string("0.2") + std::string(21, '\0'), true},
        {"record version 0", 0, std::string("0.2") + std::string(21, '\0'), true},
        {"another version acknowledged", 1, std::string("0.1") + std::string(21, '\0'), true},
        {"empty text", 1, std::string(24, '\0'), true},
    };
    for (const auto& c : cases) {
        host.Reset(false);
        EXPECT_EQ(Run({kDismiss}, sim::Preferences{c.version, c.bytes}).size(), c.shown ? 1u : 0u)
            << c.what;
    }
}

TEST_F(NoticeInAddOn, ARecordWithoutAZeroIsCutAt23Bytes) {
    Load(sim::Preferences{1, std::string(24, '7')});
    EXPECT_EQ(upd::LoadAnnounced(), std::string(23, '7'));
}

TEST_F(NoticeInAddOn, ACommandWithNothingPendingShowsNothing) {
    server.Set("/verze.json", {200, "{\"verze\": \"0.1\"}"});
    Load();
    EXPECT_EQ(host.QueuedCalls(), 0u);
    EXPECT_EQ(host.PostModuleCommand(upd::FourCharCode("AZUP"), 1), NoError);
    host.Idle();
    EXPECT_TRUE(Notices().empty());
}

// The worker posts its command not silent; a post in silent mode (the
// host's own PostModuleCommand is one) shows nothing and leaves the version
// for the next command that may show it.
TEST_F(NoticeInAddOn, ASilentCommandShowsNothingAndKeepsTheVersion) {
    dgsim::QueueModalAnswer({kDismiss});
    Load();
    EXPECT_EQ(host.PostModuleCommand(upd::FourCharCode("AZUP"), 1), NoError);
    EXPECT_TRUE(Notices().empty());
    host.Idle();  // the worker's own post
    ASSERT_EQ(Notices().size(), 1u);
    EXPECT_EQ(ItemOf(Notices()[0], kMessage)->text, kMessage02);
}

// The stand-in is no kinder: inside a silent command it shows no dialog
// and no alert, whatever the add-on asks.
TEST_F(NoticeInAddOn, TheHostShowsNoDialogInASilentCommand) {
    Load();
    dgsim::QueueModalAnswer({kRemember});
    {
        const sim::SilentCommand silent(true);
        upd::Dialog dialog("0.2");
        ASSERT_TRUE(dialog.IsComplete());
        EXPECT_FALSE(dialog.Invoke());
        EXPECT_FALSE(dialog.acknowledged);
        EXPECT_EQ(DG::InformationAlert("a", "b", "OK"), DG::Cancel);
        {
            const sim::SilentCommand loud(false);  // a command within it, not silent
            EXPECT_FALSE(sim::InSilentCommand());
        }
        EXPECT_TRUE(sim::InSilentCommand());
    }
    EXPECT_TRUE(dgsim::Modals().empty());
    upd::Dialog dialog("0.2");
    EXPECT_TRUE(dialog.Invoke());
    EXPECT_TRUE(dialog.acknowledged);
    EXPECT_EQ(Notices().size(), 1u);
}

// The framework throws while the notice is built (the window, or one of its
// items): nothing is shown, nothing escapes into the host, and the version
// is not left pending for another try.
TEST_F(NoticeInAddOn, ANoticeThatCannotBeBuiltShowsNothing) {
    for (short atItem : {0, 1, 4, 5}) {
        dgsim::FailNextWindow(kNoticeId, atItem);
        Load();
        host.Idle();
        EXPECT_TRUE(Notices().empty()) << "item " << atItem;
        EXPECT_EQ(host.PostModuleCommand(upd::FourCharCode("AZUP"), 1), NoError);
        host.Idle();
        EXPECT_TRUE(Notices().empty()) << "item " << atItem;
        EXPECT_FALSE(Stored().has_value());
        Unload();
        dgsim::HealWindows();
    }
}

// Archicad quits while a server holds the request without answering:
// FreeData stops the notifier, which aborts the request in flight. Neither a
// time limit nor a client timeout is left to end the wait, so only the abort
// lets FreeData return (otherwise the case hangs until ctest's timeout). The
// time FreeData takes is printed.
TEST_F(NoticeInAddOn, FreeDataAbortsASilentCheck) {
    auto& seams = upd::detail::TheSeams();
    seams.limit = std::chrono::hours(1);
    seams.serverWait = std::chrono::hours(1);
    server.Set("/verze.json", {200, "", true});
    upd::detail::Rewind();
    host.AttachInProcess(sim::LinkedEntries(), AZM_ADDON_DIR);
    ASSERT_EQ(host.Start().initializeResult, NoError);
    ASSERT_TRUE(server.WaitForRequests(1, 10s));
    const auto t0 = std::chrono::steady_clock::now();
    EXPECT_EQ(host.Stop(), NoError);
    const auto took = std::chrono::steady_clock::now() - t0;
    EXPECT_FALSE(upd::S().worker.joinable());
    EXPECT_EQ(host.QueuedCalls(), 0u);
    std::printf("[ timing ] FreeData during a silent check took %.1f ms\n",
                std::chrono::duration<double, std::milli>(took).count());
}

// The one case with the real 15-second wait: the shipped seams all through
// but the download's target. The delay is printed, not checked.
TEST_F(NoticeInAddOn, WithTheRealWaitTheNoticeComesAfterFifteenSeconds) {
    upd::detail::TheSeams().wait = upd::detail::Seams{}.wait;
    dgsim::QueueModalAnswer({kRemember});
    upd::detail::Rewind();
    host.AttachInProcess(sim::LinkedEntries(), AZM_ADDON_DIR);
    const auto t0 = std::chrono::steady_clock::now();
    ASSERT_EQ(host.Start().initializeResult, NoError);
    EXPECT_EQ(server.Requests(), 0);
    ASSERT_TRUE(server.WaitForRequests(1, 40s));
    const auto fetched = std::chrono::steady_clock::now() - t0;
    for (int i = 0; i < 100 && Notices().empty(); ++i) host.Idle(0.1);
    ASSERT_EQ(Notices().size(), 1u);
    Unload();
    ASSERT_TRUE(Stored().has_value());
    std::printf("[ timing ] the manifest was fetched %.2f s after Initialize\n",
                std::chrono::duration<double>(fetched).count());
}

}  // namespace
}  // namespace azmtest
