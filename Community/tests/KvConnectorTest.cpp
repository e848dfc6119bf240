/*
 * Runs TKvConnector against a loopback HTTP server and checks what it posts, what it reads back
 * and how it fails. A test writes an ini file with the settings and a request file, gives the
 * server a reply or a handler, calls Send, and then looks at the result, the messages shown, the
 * requests the server received and the work folder. Send leaves no exchange file behind, so the
 * request file has to be written anew before the next Send. Posted archives are also taken apart
 * by hand here, so that the check of their encryption does not rest on the zip code under test.
 */
#include "Community/KvConnector.h"
#include "Community/KvMessages.h"
#include "Community/KvZip.h"
#include "Community/tests/CommunityTestSupport.h"
#include "testing/LoopbackHttp/LoopbackHttpServer.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <random>

namespace Vaskel::Community {
namespace {

using Testing::LoopbackHttpServer;

// The answer document the successful exchanges get back. Its empty ERRNUMBER has to read as 0 in
// ReadAnswerHeader, and tests compare its NAME, Lauf, so a change here must be followed there.
const char* const Answer =
    "<?xml version=\"1.0\" encoding=\"ISO-8859-15\"?><VASKEL><HEADER><ERRNUMBER/><ERRDESC>OK</ERRDESC></HEADER>"
    "<NAME>Lauf</NAME><KvID>5</KvID><PUBLISHED>0</PUBLISHED></VASKEL>";

// One entry of an archive's central directory, read by hand after the ZIP
// format's description (APPNOTE 4.3.12), independent of the zip library.
struct CentralEntry {
    // As stored in the directory; the spelling counts, since the connector tells ResponseData.xml
    // from responsedata.xml.
    std::string name;
    // Bit 0 of the entry's general purpose flags.
    bool encrypted;
};

// Reads size bytes from at as a little-endian number; size may be 4 at most, or the upper bytes
// are shifted out. A position past the end throws std::out_of_range through at(), which fails the
// test instead of reading foreign memory.
std::uint32_t Little(const std::string& bytes, std::size_t at, int size)
{
    std::uint32_t value = 0;
    // Goes from the last byte to the first, so that the first ends up lowest: the bytes 50 4b 05
    // 06 give 06, 0605, 06054b and at last 06054b50.
    for (int i = size - 1; i >= 0; --i)
        value = (value << 8) | static_cast<unsigned char>(bytes.at(at + static_cast<std::size_t>(i)));
    return value;
}

std::vector<CentralEntry> CentralDirectory(const std::string& zip)
{
    // The end record is 22 bytes long and stands last. For fewer than 22 bytes the subtraction
    // wraps to a huge position, and the first Little call throws.
    const std::size_t end = zip.size() - 22;  // end record without a comment
    // EXPECT and not ASSERT: a fatal assertion returns without a value, which a function returning
    // a vector cannot do.
    EXPECT_EQ(Little(zip, end, 4), 0x06054b50u);
    // The end record holds the total number of entries at offset 10 and, at offset 16, where the
    // directory starts in the archive.
    const std::uint32_t count = Little(zip, end + 10, 2);
    std::size_t at = Little(zip, end + 16, 4);
    std::vector<CentralEntry> entries;
    for (std::uint32_t i = 0; i < count; ++i) {
        EXPECT_EQ(Little(zip, at, 4), 0x02014b50u);
        // Only the first 46 bytes of a directory entry have a fixed length; the name follows them
        // directly.
        const std::uint32_t nameLength = Little(zip, at + 28, 2);
        entries.push_back({zip.substr(at + 46, nameLength), (Little(zip, at + 8, 2) & 1u) != 0});
        // Steps over the fixed part, the name, the extra field and the comment to the next entry.
        // For RequestData.xml, 15 characters long, that is 61 bytes plus the lengths stored at
        // offsets 30 and 32.
        at += 46 + nameLength + Little(zip, at + 30, 2) + Little(zip, at + 32, 2);
    }
    return entries;
}

// An answer archive as the service sends it.
std::string AnswerArchive(const Support::ScratchFolder& folder, const std::string& entryName, const std::string& content,
                          const std::optional<std::string>& password)
{
    // A folder beside "work", so that building an answer, even while an exchange is under way,
    // puts nothing where ExpectNoExchangeFiles looks.
    const std::filesystem::path sub = folder.Path() / "answer";
    std::filesystem::create_directories(sub);
    // The stream is a temporary: it is flushed and closed at the end of this statement, before
    // ZipFiles reads the file.
    std::ofstream(sub / entryName, std::ios::binary) << content;
    const std::string zip = ZipFiles({sub / entryName}, password);
    std::filesystem::remove_all(sub);
    return zip;
}

// Google Test makes a new fixture object for each test, so folder, server and the requests it has
// recorded are not shared between tests.
class KvConnectorTest : public ::testing::Test {
protected:
    // Takes the lines below the section header, each ended by a newline. An empty string leaves
    // the section without settings, which shows the connector's defaults.
    std::filesystem::path Ini(const std::string& kestrova)
    {
        return folder.WriteFile("Trevalix.ini", "[Kestrova]\n" + kestrova);
    }
    std::filesystem::path WorkFolder()
    {
        // Does nothing when the folder exists, so loops can call WorkFolder for one connector
        // after another.
        std::filesystem::create_directories(folder.Path() / "work");
        return folder.Path() / "work";
    }
    void WriteRequest(const TKvConnector& connector)
    {
        // A failed ASSERT leaves only this helper, not the test that called it; the test then goes
        // on to Send without a request file.
        ASSERT_TRUE(SaveRequest(connector.RequestFile(), "R6001A", {"anna", "s3cret"}, std::nullopt));
    }
    // Sends a request that must fail with one message shown; its text.
    std::string FailedExchangeMessage(TKvConnector& connector)
    {
        WriteRequest(connector);
        // Has to live before Send is called, to catch what Send shows.
        Support::ShownMessages shown;
        EXPECT_EQ(connector.Send("R6001A"), -1);
        EXPECT_TRUE(connector.Response().empty());
        EXPECT_EQ(shown.Texts().size(), 1u);
        // The EXPECT above does not stop the function, so the empty list is handled here before
        // its first element is taken.
        return shown.Texts().empty() ? std::string() : shown.Texts()[0];
    }
    // No exchange file may survive Send.
    void ExpectNoExchangeFiles()
    {
        // is_empty throws when the folder does not exist, so WorkFolder must have been called
        // before.
        EXPECT_TRUE(std::filesystem::is_empty(folder.Path() / "work"));
    }

    // Declared before server and so destroyed after it: a handler set on the server builds its
    // answer in this folder.
    Support::ScratchFolder folder;
    LoopbackHttpServer server;
};

// Type 0 is the test endpoint and 1 the local one; 3 takes Address, but only with http or https in
// front, in either case. Anything else falls back to the public endpoint: no setting, a number
// such as 4 or -1, text, or type 2 even with a valid Address.
TEST_F(KvConnectorTest, EndpointFollowsAddressType)
{
    struct Case {
        const char* settings;
        std::string expected;
    };
    const Case cases[] = {
        {"", TKvConnector::PublicEndpoint},
        {"AddressType=0\n", TKvConnector::TestEndpoint},
        {"AddressType=1\n", TKvConnector::LocalEndpoint},
        {"AddressType=4\n", TKvConnector::PublicEndpoint},
        {"AddressType=-1\n", TKvConnector::PublicEndpoint},
        {"AddressType=x\n", TKvConnector::PublicEndpoint},
        {"AddressType=3\n", TKvConnector::PublicEndpoint},
        {"AddressType=3\nAddress=https://kv.example.org/msgcenter/default.asp\n", "https://kv.example.org/msgcenter/default.asp"},
        {"AddressType=3\nAddress=HTTP://127.0.0.1:8080/x.asp\n", "HTTP://127.0.0.1:8080/x.asp"},
        // Only web addresses: a file, another scheme or a bare word is refused.
        {"AddressType=3\nAddress=file:///etc/passwd\n", TKvConnector::PublicEndpoint},
        {"AddressType=3\nAddress=ftp://kv.example.org/\n", TKvConnector::PublicEndpoint},
        {"AddressType=3\nAddress=kestrova\n", TKvConnector::PublicEndpoint},
        {"AddressType=2\nAddress=https://kv.example.org/\n", TKvConnector::PublicEndpoint},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TKvConnector(Ini(c.settings), WorkFolder()).BaseUrl(), c.expected) << c.settings;
}

// Host and port are taken together or not at all: if one is unusable, the other is dropped too and
// the result is "" and 0. A missing ProxyPort reads as 1, whereas -1 turns the proxy off; without
// UseProxy=1 both are ignored.
TEST_F(KvConnectorTest, ProxyIsSetOnlyWithAHostAndAPort)
{
    struct Case {
        const char* settings;
        std::string host;
        int port;
    };
    const Case cases[] = {
        {"UseProxy=1\nProxy=\nProxyPort=8080\n", "", 0},
        {"UseProxy=1\nProxy=proxy.local\nProxyPort=-1\n", "", 0},
        {"UseProxy=1\nProxy=proxy.local\nProxyPort=8080\n", "proxy.local", 8080},
        {"UseProxy=1\nProxy=proxy.local\n", "proxy.local", 1},
        {"UseProxy=0\nProxy=proxy.local\nProxyPort=8080\n", "", 0},
        {"Proxy=proxy.local\nProxyPort=8080\n", "", 0},
    };
    for (const Case& c : cases) {
        const TKvConnector connector(Ini(c.settings), WorkFolder());
        EXPECT_EQ(connector.ProxyHost(), c.host) << c.settings;
        EXPECT_EQ(connector.ProxyPort(), c.port) << c.settings;
    }
}

TEST_F(KvConnectorTest, PostsTheEncryptedRequestArchiveAndReadsTheAnswer)
{
    server.Enqueue({200, AnswerArchive(folder, "ResponseData.xml", Answer, "tarnobex")});
    TKvConnector connector(Ini("AddressType=3\nAddress=" + server.Url("/msgcenter/default.asp") + "\n"), WorkFolder());
    WriteRequest(connector);
    // Read before Send, which removes the file; the posted archive is compared with this copy
    // further down.
    const std::string request = Support::ReadFile(connector.RequestFile());

    Support::ShownMessages shown;
    ASSERT_EQ(connector.Send("R6001A"), 0);
    EXPECT_TRUE(shown.Texts().empty());
    EXPECT_EQ(ReadAnswerHeader(connector.ResponseDocument()), 0);
    ExpectNoExchangeFiles();

    const std::vector<LoopbackHttpServer::Request> posted = server.Requests();
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].Method, "POST");
    EXPECT_EQ(posted[0].Target, "/msgcenter/default.asp?RequestData=R6001A&DataType=ZIP");
    const std::vector<CentralEntry> entries = CentralDirectory(posted[0].Body);
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].name, "RequestData.xml");
    EXPECT_TRUE(entries[0].encrypted);
    EXPECT_EQ(ReadZipEntry(posted[0].Body, "RequestData.xml", "tarnobex", 1 << 20), request);
    // The counterpart to the line above: with another password the entry must not open, so the
    // encryption really depends on this one.
    EXPECT_EQ(ReadZipEntry(posted[0].Body, "RequestData.xml", "wrong", 1 << 20), std::nullopt);

    // The items of the answer come back through the message reader.
    std::vector<std::string> names;
    ReadItemList(connector.ResponseDocument(), [&](const KvListItem& item) { names.push_back(item.Name); });
    EXPECT_EQ(names, std::vector<std::string>{"Lauf"});
}

// PwProtection=0 concerns only the outgoing archive. ZipPassword still opens an encrypted answer,
// the first reply, and does not get in the way of a plain one, the second.
TEST_F(KvConnectorTest, UnprotectedRequestStillOpensAnEncryptedAnswer)
{
    server.Enqueue({200, AnswerArchive(folder, "ResponseData.xml", Answer, "n3wpass")});
    server.Enqueue({200, AnswerArchive(folder, "ResponseData.xml", Answer, std::nullopt)});
    TKvConnector connector(Ini("AddressType=3\nAddress=" + server.Url("/k.asp") + "\nPwProtection=0\nZipPassword=n3wpass\n"),
                           WorkFolder());
    // Both exchanges use the same connector, so the second also shows that nothing left from the
    // first disturbs it.
    for (int exchange = 0; exchange < 2; ++exchange) {
        WriteRequest(connector);
        ASSERT_EQ(connector.Send("R6002A"), 0);
        EXPECT_EQ(connector.ResponseDocument().FindChild("NAME")->GetContent(), "Lauf");
    }
    const std::vector<LoopbackHttpServer::Request> posted = server.Requests();
    ASSERT_EQ(posted.size(), 2u);
    EXPECT_FALSE(CentralDirectory(posted[0].Body).at(0).encrypted);
    ExpectNoExchangeFiles();
}

TEST_F(KvConnectorTest, RefusedConnectionIsShownAndFails)
{
    // No server listens on this port, so the connection itself is refused and no HTTP status comes
    // into play.
    const std::string url = "http://127.0.0.1:" + std::to_string(LoopbackHttpServer::UnusedPort()) + "/k.asp";
    TKvConnector connector(Ini("AddressType=3\nAddress=" + url + "\n"), WorkFolder());
    // In the user's words, not the HTTP library's.
    EXPECT_EQ(FailedExchangeMessage(connector), "The service could not be reached.\nPlease check your network connection.");
    ExpectNoExchangeFiles();
}

TEST_F(KvConnectorTest, AnswersThatAreNoServiceArchiveFail)
{
    struct Case {
        const char* what;
        LoopbackHttpServer::Reply reply;
        const char* shown;
    };
    // Only an HTTP error points at the network: the other answers came whole.
    const char* const noDocument = "The answer of the service holds no ResponseData.xml.";
    // The 500 reply carries a perfectly good archive, so its status alone makes it fail. An
    // archive that does not open with the password is reported just like one without the document.
    const Case cases[] = {
        {"server error", {500, AnswerArchive(folder, "ResponseData.xml", Answer, "tarnobex")},
         "The service answered with HTTP status 500.\nPlease check your network connection."},
        {"proxy page", {200, "<html><body>Proxy login</body></html>", "text/html"}, noDocument},
        {"name in other case", {200, AnswerArchive(folder, "responsedata.xml", Answer, "tarnobex")}, noDocument},
        {"wrong password", {200, AnswerArchive(folder, "ResponseData.xml", Answer, "other")}, noDocument},
        {"empty body", {200, ""}, noDocument},
    };
    TKvConnector connector(Ini("AddressType=3\nAddress=" + server.Url("/k.asp") + "\n"), WorkFolder());
    for (const Case& c : cases) {
        server.Enqueue(c.reply);
        WriteRequest(connector);
        // New in each round, so that Texts holds the message of this case alone.
        Support::ShownMessages shown;
        EXPECT_EQ(connector.Send("R6001A"), -1) << c.what;
        EXPECT_TRUE(connector.Response().empty()) << c.what;
        EXPECT_EQ(shown.Texts(), std::vector<std::string>{c.shown}) << c.what;
        ExpectNoExchangeFiles();
    }
}

// Whether the service may have kept a request that failed: only when the
// whole request went and no HTTP status of the service said it was not
// taken (a gateway's 502 and 504 are not the service's).
TEST_F(KvConnectorTest, AFailureAfterTheWholeRequestWentLeavesItOpenWhetherTheServiceKeptIt)
{
    LoopbackHttpServer::Reply stalled{200, "never whole"};
    stalled.StallAfter = 0;
    // A valid archive whose connection closes early, to be told apart as AnswerBroken from a
    // complete reply that is no archive, which is Answer.
    LoopbackHttpServer::Reply broken{200, AnswerArchive(folder, "ResponseData.xml", Answer, "tarnobex")};
    broken.CloseAfter = 10;
    struct Case {
        const char* what;
        std::optional<LoopbackHttpServer::Reply> reply;   // none: answered after the deadline
        TKvFailure::Kind kind;
        bool mayBeKept;
    };
    const Case cases[] = {
        {"answered after the deadline", std::nullopt, TKvFailure::Network, true},
        {"stalled after its header", stalled, TKvFailure::Network, true},
        {"answer broken off", broken, TKvFailure::AnswerBroken, true},
        {"no answer archive", LoopbackHttpServer::Reply{200, "<html>Proxy login</html>", "text/html"},
         TKvFailure::Answer, true},
        {"server error", LoopbackHttpServer::Reply{500, "failed", "text/plain"}, TKvFailure::Network, false},
        // A gateway cannot tell what the service behind it did with the request.
        {"bad gateway", LoopbackHttpServer::Reply{502, "no answer", "text/plain"}, TKvFailure::Network, true},
        {"gateway timeout", LoopbackHttpServer::Reply{504, "no answer", "text/plain"}, TKvFailure::Network, true},
        {"not handled", LoopbackHttpServer::Reply{503, "busy", "text/plain"}, TKvFailure::Network, false},
        {"account refused", LoopbackHttpServer::Reply{401, "who are you", "text/plain"}, TKvFailure::AccountRefused,
         false},
    };
    // The short timeout makes the late and the stalled reply run into the deadline without holding
    // up the test.
    TKvConnector connector(Ini("AddressType=3\nAddress=" + server.Url("/k.asp") + "\nExchangeTimeout=1\n"),
                           WorkFolder());
    connector.SetTellFailures(false);
    // The late answer is held until the connector's exchange has ended.
    std::mutex lock;
    std::condition_variable ended;
    int exchangesEnded = 0;
    // Runs the exchange on the spot and counts it once it is over. The count changes under the
    // lock and is then announced, because a server handler may be waiting for it.
    connector.SetRunner([&](const std::function<void()>& work, const std::function<void()>&) {
        work();
        std::lock_guard<std::mutex> guard(lock);
        ++exchangesEnded;
        ended.notify_all();
    });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        server.SetHandler([&](const LoopbackHttpServer::Request&) {
            if (c.reply)
                return *c.reply;
            std::unique_lock<std::mutex> guard(lock);
            // In the first case no exchange has ended yet, so the handler waits for the count to
            // reach 1, which happens only after Send's work has given up.
            const int awaited = exchangesEnded + 1;   // the exchange under way
            // The minute is only a limit that keeps a failing test from hanging; normally the
            // runner's notification ends the wait much earlier.
            ended.wait_for(guard, std::chrono::minutes(1), [&] { return exchangesEnded >= awaited; });
            return LoopbackHttpServer::Reply{200, AnswerArchive(folder, "ResponseData.xml", Answer, "tarnobex")};
        });
        WriteRequest(connector);
        EXPECT_EQ(connector.Send("R6005A"), -1);
        EXPECT_EQ(connector.LastFailure().What, c.kind);
        EXPECT_EQ(connector.LastFailure().MayBeKept, c.mayBeKept);
    }

    // A service that hangs up before the request ended: eight megabytes no
    // packer shrinks, more than the connection holds on its way.
    server.ReadBodyAtMost(10);
    // The fixed seed gives the same bytes in each run. Random bytes do not compress, so about
    // 8388608 of them have to go over the connection.
    std::mt19937 random(11);
    std::string noise(8u << 20, '\0');
    for (char& byte : noise)
        byte = static_cast<char>(random());
    // Written straight to the connector's request file, since SaveRequest would make a small
    // message.
    folder.WriteFile("work/RequestData.xml", noise);
    EXPECT_EQ(connector.Send("R6005A"), -1);
    EXPECT_EQ(connector.LastFailure().What, TKvFailure::Network);
    EXPECT_FALSE(connector.LastFailure().MayBeKept);

    // Nor is anything kept of a request that never left.
    connector.Cancel();
    // The request file is there, so the failure can only come from the Cancel before it and not
    // from a missing file.
    WriteRequest(connector);
    EXPECT_EQ(connector.Send("R6005A"), -1);
    EXPECT_EQ(connector.LastFailure().What, TKvFailure::Cancelled);
    EXPECT_FALSE(connector.LastFailure().MayBeKept);
    ExpectNoExchangeFiles();
}

// WriteRequest is left out on purpose. Send must notice that before it connects, which the empty
// request list of the server shows.
TEST_F(KvConnectorTest, MissingRequestFileFailsWithoutPosting)
{
    TKvConnector connector(Ini("AddressType=3\nAddress=" + server.Url("/k.asp") + "\n"), WorkFolder());
    Support::ShownMessages shown;
    EXPECT_EQ(connector.Send("R6001A"), -1);
    ASSERT_EQ(shown.Texts().size(), 1u);
    // Nothing went over the network: no hint to look there.
    EXPECT_EQ(shown.Texts()[0].find("network"), std::string::npos) << shown.Texts()[0];
    EXPECT_TRUE(server.Requests().empty());
}

TEST_F(KvConnectorTest, MessageNameIsEscapedInTheQuery)
{
    server.Enqueue({200, AnswerArchive(folder, "ResponseData.xml", Answer, "tarnobex")});
    TKvConnector connector(Ini("AddressType=3\nAddress=" + server.Url("/k.asp") + "\n"), WorkFolder());
    WriteRequest(connector);
    // Unescaped, this name would add a second DataType to the query. With & as %26 and = as %3D it
    // stays one value, and DataType=ZIP remains the only one.
    ASSERT_EQ(connector.Send("R6001A&DataType=XML"), 0);
    EXPECT_EQ(server.Requests().at(0).Target, "/k.asp?RequestData=R6001A%26DataType%3DXML&DataType=ZIP");
}

TEST_F(KvConnectorTest, OwnWorkFolderIsPrivateAndRemovedWithTheConnector)
{
    std::filesystem::path work;
    {
        // Without a work folder given, the connector makes its own; the block ends its life, so
        // the folder can be looked for afterwards.
        const TKvConnector connector(Ini(""));
        work = connector.RequestFile().parent_path();
        ASSERT_TRUE(std::filesystem::is_directory(work));
        // The mask leaves just the nine permission bits, so the comparison demands full rights for
        // the owner and none for group and others.
        EXPECT_EQ(std::filesystem::status(work).permissions() & std::filesystem::perms::all, std::filesystem::perms::owner_all);
    }
    EXPECT_FALSE(std::filesystem::exists(work));
}

// Names another HTTP library for the connectors made while it lives.
class CurlLibraryNamed {
public:
    // UseCurlLibrary hands back the name it replaces, and the destructor sets it again. Copying is
    // ruled out, since a copy's destructor would restore the name a second time.
    explicit CurlLibraryNamed(std::string soname) : m_previous(TKvConnector::UseCurlLibrary(std::move(soname))) {}
    ~CurlLibraryNamed() { TKvConnector::UseCurlLibrary(m_previous); }
    CurlLibraryNamed(const CurlLibraryNamed&) = delete;
    CurlLibraryNamed& operator=(const CurlLibraryNamed&) = delete;

private:
    std::string m_previous;
};

// Without a usable libcurl the exchange fails, tells which library and the
// loader's reason, posts nothing and leaves no exchange file behind.
TEST_F(KvConnectorTest, UnloadableHttpLibraryFailsTheExchangeNamingIt)
{
    struct Case {
        const char* soname;
        const char* reason;  // glibc's loader's own words
    };
    const Case cases[] = {
        {"libtrevalix-absent-curl.so.4",
         "libtrevalix-absent-curl.so.4: cannot open shared object file: No such file or directory"},
        // A library without libcurl's functions.
        {"libc.so.6", "undefined symbol: curl_global_init"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.soname);
        // Must stand before the connector, which goes by the name in force when it is made.
        const CurlLibraryNamed named(c.soname);
        TKvConnector connector(Ini("AddressType=3\nAddress=" + server.Url("/k.asp") + "\n"), WorkFolder());
        const std::string text = FailedExchangeMessage(connector);
        const std::string start = std::string("The community service needs libcurl (") + c.soname +
                                  "), which could not be loaded: ";
        EXPECT_EQ(text.substr(0, start.size()), start) << text;
        EXPECT_NE(text.find(c.reason), std::string::npos) << text;
        // The network is not to blame.
        EXPECT_EQ(text.find("network"), std::string::npos) << text;
        // The server is shared by both cases, so the list being empty after the second covers the
        // first as well.
        EXPECT_TRUE(server.Requests().empty());
        ExpectNoExchangeFiles();
    }
}

// The real library comes back for connectors made after the test's own.
TEST_F(KvConnectorTest, HttpLibraryIsLoadedAgainAfterAMissingOne)
{
    {
        const CurlLibraryNamed named("libtrevalix-absent-curl.so.4");
        // Made while the absent library is named, and destroyed before named puts the previous
        // name back. The connector below must not inherit its failure to load.
        TKvConnector missing(Ini(""), WorkFolder());
    }
    server.Enqueue({200, AnswerArchive(folder, "ResponseData.xml", Answer, "tarnobex")});
    TKvConnector connector(Ini("AddressType=3\nAddress=" + server.Url("/k.asp") + "\n"), WorkFolder());
    WriteRequest(connector);
    EXPECT_EQ(connector.Send("R6001A"), 0);
    EXPECT_EQ(server.Requests().size(), 1u);
}

} // namespace
} // namespace Vaskel::Community
