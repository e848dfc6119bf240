#pragma once
// TKvConnector carries one request document to the community service
// Kestrova over HTTP and brings back the answer document. The caller writes
// the request into RequestFile() and calls Send with the message name; Send
// zips it (traditional PKWARE encryption unless [Kestrova] PwProtection is 0),
// posts the archive to the endpoint with the message name in the query,
// reads "ResponseData.xml" out of the answer archive into ResponseDocument()
// and removes the request file again.
//
// The endpoint and proxy come from the [Kestrova] section of the program's
// ini file at construction; PwProtection and ZipPassword are read at every
// exchange. The request file lives in a folder private to the user (mode
// 0700), never beside the program; archive and answer stay in memory.
//
// A failed exchange is shown to the user as the error in the user's words
// followed by ".", and Send returns -1 (unless the owner keeps failures to
// itself: SetTellFailures, LastFailure). When the connection itself failed
// (no host, no connection, a transfer broken off, no answer within the
// deadline, an HTTP status other than 200 and 401) a line break and "Please
// check your network connection." follow; the same hint follows a transfer
// that broke off after the whole request went and the service began its
// answer (AnswerBroken). Whatever failed after the whole request went, short of an HTTP status
// of the service other than 200, leaves it open whether the service kept it (TKvFailure::MayBeKept);
// a 502 or 504 is a gateway's, which cannot tell what the service behind it did. HTTP status 401 is the service
// refusing the account: the user is told so, and where to give it. An answer the service did send but
// that is refused gets no such hint: one that is no archive holding exactly one
// "ResponseData.xml", more than 64 MiB (refused as the 64 MiB are passed),
// a document beyond the limits of a read document (TXmlLimits: it is not
// even inflated then), one that is not well-formed XML, refers to entities
// it declares itself or has no HEADER; nor does a request that cannot be
// made. An answer beyond a bound is told with the bound it passed and, for
// a list or a fetch, what the user can do about it. An exchange ends at its deadline, [Kestrova] ExchangeTimeout
// seconds (default 60) from its start, however slowly the service answers.
//
// Send is called on one thread (the user interface's); one exchange at a
// time. The runner, when set, carries the exchange itself to another thread
// while the caller's window stays alive; Cancel may be called from any
// thread and ends the exchange under way and every later Send until
// ResetCancel. Not copyable.
#include "Community/Xml.h"

#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Vaskel::Community {

struct TCurlApi;

// Why the last exchange failed.
struct TKvFailure {
    enum Kind {
        None,
        Network,         // the connection itself failed
        AccountRefused,  // the service refused the user name or password
        AnswerBroken,    // the service took the whole request, but its answer broke off
        Answer,          // an answer came but is refused, or no request could be made
        Cancelled,       // the user stopped it
    };
    Kind What = None;
    std::string Text;    // in the user's words, without the closing "." and hints
    // The whole request went and no answer of the service said what became
    // of it (a timeout, a connection closed or an answer broken off, refused
    // or stopped after it, a gateway's 502 or 504): the service may or may
    // not have kept what was sent.
    bool MayBeKept = false;
};

class TKvConnector {
public:
    // The endpoint of each AddressType; 3 takes [Kestrova] Address instead.
    static constexpr const char* TestEndpoint = "http://192.168.100.20/msgcenter/default.asp";
    static constexpr const char* LocalEndpoint = "http://localhost/msgcenter/default.asp";
    static constexpr const char* PublicEndpoint = "http://www.kestrova.com/msgcenter/default.asp";
    static constexpr const char* DefaultZipPassword = "tarnobex";
    // Answers and their inflated documents larger than this are refused.
    static constexpr std::size_t MaxAnswerSize = 64u * 1024u * 1024u;
    // The answer archive and its inflated document together, while both are held.
    static constexpr std::size_t MaxAnswerHeld = 96u * 1024u * 1024u;
    static constexpr int DefaultDeadline = 60;

    // iniFile: the program's ini file. workFolder: where the request file is
    // written; empty makes a private folder in the user's runtime folder,
    // removed again by the destructor.
    explicit TKvConnector(std::filesystem::path iniFile = ProgramIniFile(), std::filesystem::path workFolder = {});
    ~TKvConnector();
    TKvConnector(const TKvConnector&) = delete;
    TKvConnector& operator=(const TKvConnector&) = delete;

    // One exchange: 0 when it went through (the answer is in Response()), -1
    // when it failed (the user has been told). The request file is gone afterwards.
    int Send(const std::string& requestName, bool zip = true, bool unzip = true,
             const std::vector<std::filesystem::path>& extraFiles = {});

    // The header of the last answer as a document of its own; empty after a
    // failure. The answer itself is held once, as ResponseDocument.
    const std::string& Response() const { return m_response; }
    // What went wrong in the last Send (What None after a success).
    const TKvFailure& LastFailure() const { return m_failure; }
    // Whether Send shows a failure to the user itself (at start it does);
    // an owner that gathers the failures of many exchanges turns it off.
    void SetTellFailures(bool tell) { m_tellFailures = tell; }
    // A failure as Send tells it: the text, ".", and the hint that belongs to it.
    static std::string FailureMessage(const TKvFailure& failure);
    // The hint alone: where to look (the network, the account); may be empty.
    static std::string FailureHint(const TKvFailure& failure);
    // The answer document of the last exchange, parsed once: the root
    // element (an empty document after a failure).
    const TXml& ResponseDocument() const { return m_document; }

    // Runs `work` (the blocking part of an exchange) to its end, on any
    // thread, and calls `cancel` when the user asks to stop it.
    using Runner = std::function<void(const std::function<void()>& work, const std::function<void()>& cancel)>;
    void SetRunner(Runner runner) { m_runner = std::move(runner); }
    // Ends the exchange under way (soon, not at once) and refuses later ones.
    void Cancel() { m_cancelled = true; }
    void ResetCancel() { m_cancelled = false; }
    bool Cancelled() const { return m_cancelled; }
    // Seconds an exchange may take at most.
    int Deadline() const { return m_deadline; }
    // Where the caller writes the request document before Send.
    std::filesystem::path RequestFile() const { return m_workFolder / "RequestData.xml"; }

    const std::string& BaseUrl() const { return m_baseUrl; }
    // The proxy in use: empty host when none.
    const std::string& ProxyHost() const { return m_proxyHost; }
    int ProxyPort() const { return m_proxyPort; }

    // The executable's path with the extension ".ini".
    static std::filesystem::path ProgramIniFile();

    // The soname of the HTTP library that connectors made afterwards load
    // (libcurl's, unless a test names a missing one); returns the previous.
    static std::string UseCurlLibrary(std::string soname);

private:
    // The exchange itself; throws std::runtime_error with the text to show.
    void Exchange(const std::string& requestName, bool zip, bool unzip, const std::vector<std::filesystem::path>& extraFiles);
    std::string ZipRequest(const std::vector<std::filesystem::path>& extraFiles) const;
    std::string ZipPassword() const;
    void DeleteTempFiles() const;
    // Loads the HTTP library and makes the handle, at the first exchange.
    void LoadCurl();

    std::filesystem::path m_iniFile;
    std::filesystem::path m_workFolder;
    bool m_ownsWorkFolder = false;     // made by us: removed on destruction
    std::string m_baseUrl;
    std::string m_proxyHost;
    int m_proxyPort = 0;
    std::string m_curlSoname;          // the HTTP library named when the connector was made
    bool m_curlTried = false;          // loaded, or tried, at the first exchange
    std::unique_ptr<TCurlApi> m_curl;  // libcurl, loaded by the connector; null when it cannot be
    std::string m_curlError;           // why it could not be loaded, as shown to the user
    void* m_http = nullptr;            // the libcurl easy handle, owned
    std::string m_response;
    TXml m_document;
    TKvFailure m_failure;
    bool m_mayBeKept = false;          // of the exchange under way: see TKvFailure::MayBeKept
    bool m_tellFailures = true;
    int m_deadline = DefaultDeadline;
    Runner m_runner;
    std::atomic<bool> m_cancelled{false};
};

} // namespace Vaskel::Community
