// Answers a hostile or broken service can send: each ends the exchange as a
// failure the user is told about, within its deadline and without a runaway
// in memory (their time is measured in bench/community).
#include "BuildPaths.h"
#include "Community/KvConnector.h"
#include "Community/KvMessages.h"
#include "Community/KvZip.h"
#include "Community/tests/CommunityTestSupport.h"
#include "Community/tests/HandMadeZip.h"
#include "testing/LoopbackHttp/LoopbackHttpServer.h"
#include "testing/TestSupport/SharedTestData.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <future>
#include <thread>

namespace Vaskel::Community {
namespace {

using Support::MemoryGrowth;
using Testing::LoopbackHttpServer;

const char* const GoodAnswer =
    "<?xml version=\"1.0\" encoding=\"ISO-8859-15\"?><VASKEL><HEADER><ERRNUMBER/><ERRDESC>OK</ERRDESC></HEADER>"
    "<NAME>Lauf</NAME><KvID>5</KvID><PUBLISHED>0</PUBLISHED></VASKEL>";

// An answer beyond the reader's bounds, to a list request: which bound, and what to do.
const char* const BeyondTheReaderOfAList =
    "The answer of the service holds more than the diary reads in one document (at most 262144 samples of a "
    "log, 64 MiB). Search for a word to have Kestrova list fewer items.";

// Elements `depth` deep.
std::string Nested(int depth)
{
    std::string text;
    for (int i = 0; i < depth; ++i)
        text += "<A>";
    for (int i = 0; i < depth; ++i)
        text += "</A>";
    return text;
}

class HostileAnswerTest : public ::testing::Test {
protected:
    // A connector for the loopback server with a deadline of `seconds`.
    std::unique_ptr<TKvConnector> Connector(int seconds = 60)
    {
        std::filesystem::create_directories(folder.Path() / "work");
        const std::filesystem::path ini = folder.WriteFile(
            "Trevalix.ini", "[Kestrova]\nAddressType=3\nAddress=" + server.Url("/k.asp")
                                + "\nExchangeTimeout=" + std::to_string(seconds) + "\n");
        return std::make_unique<TKvConnector>(ini, folder.Path() / "work");
    }
    // An archive holding the files named by the pairs, in order (the same name may come twice).
    std::string Archive(const std::vector<std::pair<std::string, std::string>>& entries)
    {
        std::vector<std::filesystem::path> files;
        for (std::size_t i = 0; i < entries.size(); ++i) {
            const std::filesystem::path sub = folder.Path() / ("entry" + std::to_string(i));
            std::filesystem::create_directories(sub);
            std::ofstream(sub / entries[i].first, std::ios::binary) << entries[i].second;
            files.push_back(sub / entries[i].first);
        }
        std::string zip = ZipFiles(files, std::string("tarnobex"));
        for (const std::filesystem::path& file : files)
            std::filesystem::remove_all(file.parent_path());
        return zip;
    }
    // One exchange: its result, with what it showed the user.
    int Exchange(TKvConnector& connector, std::vector<std::string>& shown, const std::string& requestName = "R6001A")
    {
        EXPECT_TRUE(SaveRequest(connector.RequestFile(), requestName, {"anna", "pw"}, std::nullopt));
        Support::ShownMessages messages;
        const int result = connector.Send(requestName);
        shown = messages.Texts();
        return result;
    }
    // Carries the connector's exchanges to a thread of their own, as the
    // program's window does, and cancels one that has not ended `bound`
    // after it began: a deadline that no longer holds then fails the test
    // at once instead of holding it for as long as the server cares to.
    void EndExchangesWithin(TKvConnector& connector, std::chrono::seconds bound)
    {
        connector.SetRunner([bound](const std::function<void()>& work, const std::function<void()>& cancel) {
            std::promise<void> done;
            std::future<void> ended = done.get_future();
            std::thread worker([&] {
                work();
                done.set_value();
            });
            if (ended.wait_for(bound) != std::future_status::ready) {
                ADD_FAILURE() << "the exchange was still under way after " << bound.count() << " s";
                cancel();
            }
            worker.join();
        });
    }
    static std::filesystem::path Fixture(const std::string& name)
    {
        return std::filesystem::path(BuildPaths::hostileTestData) / name;
    }

    Support::ScratchFolder folder;
    LoopbackHttpServer server;
};

TEST_F(HostileAnswerTest, BrokenAnswerDocumentsFailTheExchange)
{
    struct Case {
        const char* what;
        std::string document;
        const char* shown;
    };
    const char* const unreadable = "The answer of the service cannot be read.";
    const Case cases[] = {
        {"cut short in the header", "<?xml version=\"1.0\"?><VASKEL><HEADER><ERRORNUMBER>1<", unreadable},
        {"not well-formed", "<VASKEL><HEADER></VASKEL>", unreadable},
        {"plain text", "Service unavailable", unreadable},
        {"empty document", "", unreadable},
        {"no answer header", "<VASKEL><NAME>Lauf</NAME><KvID>5</KvID><PUBLISHED>0</PUBLISHED></VASKEL>", unreadable},
        // The service sends none: a document type could declare what the answer means.
        {"a document type", "<!DOCTYPE VASKEL><VASKEL><HEADER><ERRNUMBER/><ERRDESC>OK</ERRDESC></HEADER></VASKEL>",
         "The answer of the service holds a document type declaration or an encoding the diary does not read."},
        {"nested beyond the limit", Nested(100), BeyondTheReaderOfAList},
    };
    std::unique_ptr<TKvConnector> connector = Connector();
    for (const Case& c : cases) {
        server.Enqueue({200, Archive({{"ResponseData.xml", c.document}})});
        std::vector<std::string> shown;
        EXPECT_EQ(Exchange(*connector, shown), -1) << c.what;
        EXPECT_TRUE(connector->Response().empty()) << c.what;
        // The answer came whole: the network is not to blame.
        EXPECT_EQ(shown, std::vector<std::string>{c.shown}) << c.what;
    }
    // A sound answer afterwards still goes through, read once.
    server.Enqueue({200, Archive({{"ResponseData.xml", GoodAnswer}})});
    std::vector<std::string> shown;
    ASSERT_EQ(Exchange(*connector, shown), 0);
    EXPECT_TRUE(shown.empty());
    EXPECT_EQ(ReadAnswerHeader(connector->ResponseDocument()), 0);
    std::vector<std::string> names;
    EXPECT_TRUE(ReadItemList(connector->ResponseDocument(), [&](const KvListItem& item) { names.push_back(item.Name); }));
    EXPECT_EQ(names, std::vector<std::string>{"Lauf"});
}

// An archive of stored entries made by hand: the zip library would not
// write one name twice.
std::string StoredArchive(const std::vector<std::pair<std::string, std::string>>& entries)
{
    Support::HandMadeZip zip;
    for (const auto& [name, data] : entries)
        zip.Add(Support::HandMadeZip::Stored(name, data));
    return zip.Finish();
}

TEST_F(HostileAnswerTest, AnswerDocumentNamedTwiceIsRefused)
{
    std::unique_ptr<TKvConnector> connector = Connector();
    // The hand-made archive itself is sound: with one answer document it is read.
    server.Enqueue({200, StoredArchive({{"ResponseData.xml", GoodAnswer}})});
    std::vector<std::string> shown;
    ASSERT_EQ(Exchange(*connector, shown), 0);
    EXPECT_EQ(connector->ResponseDocument().FindChild("NAME")->GetContent(), "Lauf");
    server.Enqueue({200, StoredArchive({{"ResponseData.xml", GoodAnswer}, {"ResponseData.xml", GoodAnswer}})});
    EXPECT_EQ(Exchange(*connector, shown), -1);
    EXPECT_EQ(shown.size(), 1u);
    // Another entry beside the one answer document is no reason to refuse.
    server.Enqueue({200, Archive({{"Other.xml", "x"}, {"ResponseData.xml", GoodAnswer}})});
    EXPECT_EQ(Exchange(*connector, shown), 0);
}

TEST_F(HostileAnswerTest, HostileArchivesEndQuicklyAndSmall)
{
    // Each once froze, exhausted or misled the reader (hostile/README.md):
    // now every one is a failed exchange, told to the user once.
    const char* const fixtures[] = {
        "answer-overlap-bomb-300.zip", "answer-deep-unbalanced.zip", "zip-leak.bin",
        "answer-attribute-flood.zip",   // 13.2 M attributes on one element
        "answer-latin9-64mib.zip",      // 64 MiB of one Latin-9 character
        "answer-1m-elements.zip",       // 1,000,000 elements
        "answer-cdata-flood.zip",       // 1.4 M empty CDATA sections
    };
    for (const char* name : fixtures)
        TREVALIX_REQUIRE_SHARED_FILE(Fixture(name));
    std::unique_ptr<TKvConnector> connector = Connector();
    for (const char* name : fixtures) {
        server.Enqueue({200, Support::ReadFile(Fixture(name))});
        const MemoryGrowth use;
        std::vector<std::string> shown;
        EXPECT_EQ(Exchange(*connector, shown), -1) << name;
        // The figures go to the test report (--gtest_output=xml).
        RecordProperty(std::string(name) + " peak growth KiB", static_cast<int>(use.PeakGrowthBytes() / 1024));
        EXPECT_LT(use.PeakGrowthBytes(), Support::HostileBytesBound) << name;
        ASSERT_EQ(shown.size(), 1u) << name;
        EXPECT_EQ(shown[0].find("Please check your network connection."), std::string::npos) << name;
        EXPECT_TRUE(connector->Response().empty()) << name;
        EXPECT_FALSE(connector->ResponseDocument().FindChild("HEADER")) << name;
    }
}

TEST_F(HostileAnswerTest, AnswersBeyondWhatTheirTreeMayCostAreRefusedBeforeTheParse)
{
    struct Case {
        const char* what;
        std::string document;
        const char* shown;
    };
    const std::string head = "<?xml version=\"1.0\" encoding=\"ISO-8859-15\"?><VASKEL><HEADER><ERRDESC>OK</ERRDESC></HEADER>";
    const Case cases[] = {
        // 17 MiB of blanks: no element, but 17 MiB of text.
        {"blanks beyond the text bound", head + std::string(17u << 20, ' ') + "</VASKEL>", BeyondTheReaderOfAList},
        // 6 MiB of the euro sign: 18 MiB once it is UTF-8.
        {"Latin-9 that grows beyond the text bound", head + "<NAME>" + std::string(6u << 20, '\xA4') + "</NAME></VASKEL>",
         BeyondTheReaderOfAList},
        {"attributes beyond their bound", [&] {
             std::string text = head + "<NAME";
             for (int i = 0; i < 100001; ++i)
                 text += " a" + std::to_string(i) + "=\"\"";
             return text + "/></VASKEL>";
         }(),
         BeyondTheReaderOfAList},
        // An entity the document declares for itself is never expanded: its
        // reference would reach the user as it stands.
        {"a declared entity", "<?xml version=\"1.0\"?><!DOCTYPE VASKEL [<!ENTITY lol9 \"lol\">]>"
                              "<VASKEL><HEADER><ERRNUMBER>7</ERRNUMBER><ERRDESC>&lol9;</ERRDESC></HEADER></VASKEL>",
         "The answer of the service holds a document type declaration or an encoding the diary does not read."},
    };
    std::unique_ptr<TKvConnector> connector = Connector();
    for (const Case& c : cases) {
        server.Enqueue({200, Archive({{"ResponseData.xml", c.document}})});
        std::vector<std::string> shown;
        EXPECT_EQ(Exchange(*connector, shown), -1) << c.what;
        ASSERT_EQ(shown.size(), 1u) << c.what;
        EXPECT_EQ(shown[0], c.shown) << c.what;
        EXPECT_EQ(shown[0].find("&lol9;"), std::string::npos) << c.what;
    }
    // The same answers within the bounds are read: 15 MiB of blanks, 100,000
    // attributes, the five entities XML has and character references.
    const std::string within[] = {
        head + std::string(15u << 20, ' ') + "</VASKEL>",
        [&] {
            std::string text = head + "<NAME";
            for (int i = 0; i < 100000; ++i)
                text += " a" + std::to_string(i) + "=\"\"";
            return text + ">Lauf</NAME></VASKEL>";
        }(),
        head + "<NAME>&lt;&amp;&gt;&apos;&quot;&#65;&#x42; &amp;lol9;</NAME></VASKEL>",
    };
    for (const std::string& document : within) {
        server.Enqueue({200, Archive({{"ResponseData.xml", document}})});
        std::vector<std::string> shown;
        EXPECT_EQ(Exchange(*connector, shown), 0) << document.substr(0, 200);
        EXPECT_TRUE(shown.empty());
    }
    EXPECT_EQ(connector->ResponseDocument().FindChild("NAME")->GetContent(), "<&>'\"AB &lol9;");
}

TEST_F(HostileAnswerTest, TheLargestAnswerTheBoundsAllowIsRead)
{
    // Just within every bound at once: 499,990 elements of Latin-9 text
    // (about 16 MiB as UTF-8) and 100,000 attributes.
    const TXmlLimits limits;
    std::string document = "<?xml version=\"1.0\" encoding=\"ISO-8859-15\"?><VASKEL><HEADER><ERRDESC>OK</ERRDESC></HEADER><LIST";
    for (int i = 0; i < 100000; ++i)
        document += " a" + std::to_string(i) + "=\"1\"";
    document += ">";
    const std::string item = "<N>\xA4\xE9" + std::string(14, 'x') + "</N>";   // 27 bytes as UTF-8
    std::size_t elements = 3;
    while (elements < limits.MaxNodes - 10 && document.size() + 2 * item.size() < limits.MaxTextBytes - 2 * 1024 * 1024) {
        document += item;
        ++elements;
    }
    document += "</LIST></VASKEL>";
    ASSERT_TRUE(TXml::WithinLimits(document, limits));
    std::unique_ptr<TKvConnector> connector = Connector();
    server.Enqueue({200, Archive({{"ResponseData.xml", document}})});
    const MemoryGrowth use;
    std::vector<std::string> shown;
    ASSERT_EQ(Exchange(*connector, shown), 0);
    RecordProperty("peak growth KiB", static_cast<int>(use.PeakGrowthBytes() / 1024));
    RecordProperty("elements", static_cast<int>(elements));
    EXPECT_LT(use.PeakGrowthBytes(), Support::HostileBytesBound);
    EXPECT_TRUE(shown.empty());
    const std::optional<TXml> list = connector->ResponseDocument().FindChild("LIST");
    ASSERT_TRUE(list);
    EXPECT_EQ(list->Children().size(), elements - 3);
    EXPECT_EQ(list->Children().back().GetContent(), "\xE2\x82\xAC\xC3\xA9" + std::string(14, 'x'));
}

TEST_F(HostileAnswerTest, NodesOfEveryKindCountAgainstTheBound)
{
    // 16 MiB answers whose nodes are no elements: each once cost its tree
    // (one node a piece) and was taken as a success.
    struct Case {
        const char* what;
        std::string node;
    };
    const Case cases[] = {
        {"text runs between elements", "<E/>x"},
        {"character data sections", "<![CDATA[]]>"},
        {"comments", "<!---->"},
        {"processing instructions", "<?p?>"},
    };
    const std::string head = "<VASKEL><HEADER><ERRDESC>OK</ERRDESC></HEADER><LIST>";
    std::unique_ptr<TKvConnector> connector = Connector();
    for (const Case& c : cases) {
        std::string document = head;
        while (document.size() + c.node.size() < (16u << 20) - 32)
            document += c.node;
        document += "</LIST></VASKEL>";
        server.Enqueue({200, Archive({{"ResponseData.xml", document}})});
        document = std::string();
        const MemoryGrowth use;
        std::vector<std::string> shown;
        EXPECT_EQ(Exchange(*connector, shown), -1) << c.what;
        RecordProperty(std::string(c.what) + " peak growth KiB", static_cast<int>(use.PeakGrowthBytes() / 1024));
        EXPECT_LT(use.PeakGrowthBytes(), Support::HostileBytesBound) << c.what;
        ASSERT_EQ(shown.size(), 1u) << c.what;
        EXPECT_EQ(shown[0], BeyondTheReaderOfAList) << c.what;
    }
    // The same nodes, as many as the bound allows, are read.
    for (const Case& c : cases) {
        std::string document = head;
        for (int i = 0; i < 1000; ++i)
            document += c.node;
        server.Enqueue({200, Archive({{"ResponseData.xml", document + "</LIST></VASKEL>"}})});
        std::vector<std::string> shown;
        EXPECT_EQ(Exchange(*connector, shown), 0) << c.what;
    }
}

TEST_F(HostileAnswerTest, ListBeyondTheElementLimitIsRefusedUnread)
{
    // 300,000 items: 1.2 million elements, more than any real list answer.
    std::string document = "<VASKEL><HEADER><ERRDESC>OK</ERRDESC></HEADER><LIST>";
    for (int i = 0; i < 300000; ++i)
        document += "<ITEM><NAME>n</NAME><KvID>" + std::to_string(i) + "</KvID><PUBLISHED>0</PUBLISHED></ITEM>";
    document += "</LIST></VASKEL>";
    std::unique_ptr<TKvConnector> connector = Connector();
    server.Enqueue({200, Archive({{"ResponseData.xml", document}})});
    const MemoryGrowth use;
    std::vector<std::string> shown;
    EXPECT_EQ(Exchange(*connector, shown), -1);
    EXPECT_LT(use.PeakGrowthBytes(), Support::HostileBytesBound);
    EXPECT_EQ(shown.size(), 1u);
}

TEST_F(HostileAnswerTest, SlowStalledAndRedirectingServersEndAtTheDeadline)
{
    struct Case {
        const char* what;
        LoopbackHttpServer::Reply reply;
    };
    LoopbackHttpServer::Reply drip{200, std::string(1000, 'x')};
    drip.Drip = std::chrono::milliseconds(300);
    LoopbackHttpServer::Reply stall{200, Archive({{"ResponseData.xml", GoodAnswer}})};
    stall.StallAfter = 10;
    LoopbackHttpServer::Reply redirect{302, "moved", "text/plain"};
    redirect.Headers["Location"] = server.Url("/elsewhere.asp");
    const Case cases[] = {
        {"one byte every 0.3 s", drip},
        {"stalled after 10 bytes", stall},
        {"redirect", redirect},
    };
    // One second for the whole exchange.
    std::unique_ptr<TKvConnector> connector = Connector(1);
    EndExchangesWithin(*connector, std::chrono::seconds(20));
    for (const Case& c : cases) {
        const std::size_t posted = server.Requests().size();
        server.Enqueue(c.reply);
        std::vector<std::string> shown;
        EXPECT_EQ(Exchange(*connector, shown), -1) << c.what;
        ASSERT_EQ(shown.size(), 1u) << c.what;
        EXPECT_NE(shown[0].find("Please check your network connection."), std::string::npos) << c.what;
        // A redirect is never followed.
        EXPECT_EQ(server.Requests().size(), posted + 1) << c.what;
    }
}

TEST_F(HostileAnswerTest, FailuresAreToldInTheUsersWords)
{
    // The HTTP library's own texts ("Too large response headers: 307267 >
    // 307200.") once reached the user as they stood.
    LoopbackHttpServer::Reply headerFlood{200, "x"};
    headerFlood.Headers["X-Flood"] = std::string(400000, 'a');
    struct Case {
        const char* what;
        LoopbackHttpServer::Reply reply;
        const char* shown;
    };
    const Case cases[] = {
        // No shorter list would change it.
        {"a header beyond what the library takes", headerFlood,
         "The answer of the service has a header larger than the diary reads."},
        {"the account refused", {401, "who are you"},
         "Kestrova refused the account: its user name or password is wrong.\n"
         "Give them with Edit on the Kestrova account panel."},
        {"a body one byte beyond the cap", {200, std::string(TKvConnector::MaxAnswerSize + 1, 'x')},
         "The answer of the service is larger than 64 MiB, more than the diary takes. Search for a word to have "
         "Kestrova list fewer items."},
    };
    std::unique_ptr<TKvConnector> connector = Connector();
    for (const Case& c : cases) {
        server.Enqueue(c.reply);
        std::vector<std::string> shown;
        EXPECT_EQ(Exchange(*connector, shown), -1) << c.what;
        EXPECT_EQ(shown, std::vector<std::string>{c.shown}) << c.what;
    }
}

TEST_F(HostileAnswerTest, AnAnswerBeyondABoundSaysWhichAndWhatTheUserCanDo)
{
    // Once "The answer of the service is too large." for every bound and request.
    const std::string nested = Nested(100);
    const std::string cap = "The answer of the service is larger than 64 MiB, more than the diary takes";
    const std::string fetch = ". A log or training program this large cannot be fetched into the diary.";
    struct Case {
        const char* what;
        const char* request;
        std::function<std::string()> body;
        std::string shown;
    };
    const Case cases[] = {
        {"a list beyond the cap", "R6009A", [] { return std::string(TKvConnector::MaxAnswerSize + 1, 'x'); },
         cap + ". Search for a word to have Kestrova list fewer items."},
        {"a fetched log beyond the cap", "R6003A", [] { return std::string(TKvConnector::MaxAnswerSize + 1, 'x'); },
         cap + fetch},
        // 65 MiB of blanks deflate to a small archive.
        {"a fetched program that unpacks beyond 64 MiB", "R6004A",
         [this] { return Archive({{"ResponseData.xml", "<VASKEL>" + std::string(65u << 20, ' ') + "</VASKEL>"}}); },
         "The answer of the service unpacks to more than 64 MiB, more than the diary reads" + fetch},
        {"a fetched log beyond the reader", "R6003A", [&] { return Archive({{"ResponseData.xml", nested}}); },
         "The answer of the service holds more than the diary reads in one document (at most 262144 samples of a "
         "log, 64 MiB)" + fetch},
        // A removal has no list to shorten and no item to leave.
        {"the answer to a removal", "R6007A", [] { return std::string(TKvConnector::MaxAnswerSize + 1, 'x'); },
         cap + "."},
    };
    std::unique_ptr<TKvConnector> connector = Connector();
    for (const Case& c : cases) {
        server.Enqueue({200, c.body()});
        std::vector<std::string> shown;
        EXPECT_EQ(Exchange(*connector, shown, c.request), -1) << c.what;
        EXPECT_EQ(shown, std::vector<std::string>{c.shown}) << c.what;
    }
}

TEST_F(HostileAnswerTest, DeadlineIsToldInTheMessage)
{
    LoopbackHttpServer::Reply stall{200, "never whole"};
    stall.StallAfter = 0;
    server.Enqueue(stall);
    std::unique_ptr<TKvConnector> connector = Connector(1);
    EndExchangesWithin(*connector, std::chrono::seconds(20));
    EXPECT_EQ(connector->Deadline(), 1);
    std::vector<std::string> shown;
    EXPECT_EQ(Exchange(*connector, shown), -1);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0], "The service did not answer within 1 seconds.\nPlease check your network connection.");
    // No setting, or one that is no positive number: a minute.
    EXPECT_EQ(TKvConnector(folder.WriteFile("a.ini", "[Kestrova]\n"), folder.Path()).Deadline(), 60);
    EXPECT_EQ(TKvConnector(folder.WriteFile("b.ini", "[Kestrova]\nExchangeTimeout=0\n"), folder.Path()).Deadline(), 60);
}

TEST_F(HostileAnswerTest, CancelEndsTheExchangeSilentlyAndRefusesTheNextUntilReset)
{
    std::promise<void> arrived;
    std::future<void> requestArrived = arrived.get_future();
    server.SetHandler([&](const LoopbackHttpServer::Request&) {
        arrived.set_value();
        LoopbackHttpServer::Reply stall{200, "held"};
        stall.StallAfter = 0;
        return stall;
    });
    // A deadline well beyond the cancel: were the cancel lost, the exchange
    // would end at the deadline, told to the user, and fail the test.
    std::unique_ptr<TKvConnector> connector = Connector(15);
    // The exchange runs on another thread, as the program's window runs it;
    // the user cancels once the request has reached the service.
    bool workedElsewhere = false;
    connector->SetRunner([&](const std::function<void()>& work, const std::function<void()>& cancel) {
        const std::thread::id caller = std::this_thread::get_id();
        std::thread worker([&] {
            workedElsewhere = std::this_thread::get_id() != caller;
            work();
        });
        // Cancelled all the same when the request never comes, so that the
        // worker ends and the test fails rather than waits.
        EXPECT_EQ(requestArrived.wait_for(std::chrono::seconds(20)), std::future_status::ready);
        cancel();
        worker.join();
    });
    std::vector<std::string> shown;
    EXPECT_EQ(Exchange(*connector, shown), -1);
    EXPECT_TRUE(workedElsewhere);
    EXPECT_TRUE(shown.empty());
    EXPECT_TRUE(connector->Cancelled());
    // Stopped after the whole request went: the service may have kept it.
    EXPECT_EQ(connector->LastFailure().What, TKvFailure::Cancelled);
    EXPECT_TRUE(connector->LastFailure().MayBeKept);

    // Cancelled: the next exchange is not even posted, until the cancel is reset.
    connector->SetRunner({});
    EXPECT_EQ(Exchange(*connector, shown), -1);
    EXPECT_EQ(server.Requests().size(), 1u);
    connector->ResetCancel();
    server.SetHandler([&](const LoopbackHttpServer::Request&) {
        return LoopbackHttpServer::Reply{200, Archive({{"ResponseData.xml", GoodAnswer}})};
    });
    EXPECT_EQ(Exchange(*connector, shown), 0);
}

} // namespace
} // namespace Vaskel::Community
