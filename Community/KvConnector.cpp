#include "Community/KvConnector.h"

#include "Common/OS/RuntimeFolder.h"
#include "Common/OS/SharedLibrary.h"
#include "Common/SWToolkit/FormatResString.h"
#include "Common/SWToolkit/IniFile.h"
#include "Common/SWToolkit/ShowMessage.h"
#include "Community/KvZip.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <exception>
#include <functional>
#include <fstream>
#include <iterator>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <system_error>

#include <curl/curl.h>

namespace Vaskel::Community {

// libcurl's functions, resolved from the library loaded at run time. Only
// the header's types and declarations are used: calls go through these
// pointers, never through curl.h's names (some are type-checking macros).
struct TCurlApi {
    explicit TCurlApi(const std::string& soname) : library(soname) {}

    Os::TSharedLibrary library;
    decltype(&curl_global_init) globalInit = library.Resolve<decltype(&curl_global_init)>("curl_global_init");
    decltype(&curl_easy_init) init = library.Resolve<decltype(&curl_easy_init)>("curl_easy_init");
    decltype(&curl_easy_cleanup) cleanup = library.Resolve<decltype(&curl_easy_cleanup)>("curl_easy_cleanup");
    decltype(&curl_easy_setopt) setopt = library.Resolve<decltype(&curl_easy_setopt)>("curl_easy_setopt");
    decltype(&curl_easy_getinfo) getinfo = library.Resolve<decltype(&curl_easy_getinfo)>("curl_easy_getinfo");
    decltype(&curl_easy_perform) perform = library.Resolve<decltype(&curl_easy_perform)>("curl_easy_perform");
    decltype(&curl_easy_strerror) strerror = library.Resolve<decltype(&curl_easy_strerror)>("curl_easy_strerror");
    decltype(&curl_easy_escape) escape = library.Resolve<decltype(&curl_easy_escape)>("curl_easy_escape");
    decltype(&curl_free) free = library.Resolve<decltype(&curl_free)>("curl_free");
    decltype(&curl_slist_append) slistAppend = library.Resolve<decltype(&curl_slist_append)>("curl_slist_append");
    decltype(&curl_slist_free_all) slistFreeAll =
        library.Resolve<decltype(&curl_slist_free_all)>("curl_slist_free_all");
};

namespace {

std::mutex CurlLibraryLock;
std::string CurlLibrary = "libcurl.so.4";

std::string CurlLibraryName()
{
    std::lock_guard lock(CurlLibraryLock);
    return CurlLibrary;
}

// The connection itself failed (no host, no connection, a transfer broken
// off or too slow, an HTTP error): only then is the user pointed at the
// network. An answer the service did send but that is refused (too large, no answer
// document, not readable) or a request that could not be made is told
// without that hint, which would send the user looking in the wrong place.
class TNetworkFailure : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The service took the whole request and began its answer, which then
// broke off: it may well have kept what was sent, so sending it again may
// make a copy there.
class TAnswerBroken : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The service refused the user name or password (HTTP 401): no network
// fault, and nothing a retry would change.
class TAccountRefused : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

const char* const Section = "Kestrova";
const int NetworkHint = 600;           // "Please check your network connection."
const int HttpStatusText = 61601;      // "The service answered with HTTP status %d"
const int AnswerTooLargeText = 61602;  // "The answer of the service is too large"
const int NoAnswerDocumentText = 61603;  // "The answer of the service holds no ResponseData.xml"
const int NoWorkFolderText = 61604;    // "No private folder for the exchange files"
const int DeadlineText = 61606;        // "The service did not answer within %d seconds"
const int NotReadableText = 61607;     // "The answer of the service cannot be read"
const int NotFoundText = 61623;        // "The address of the service was not found"
const int NotReachedText = 61624;      // "The service could not be reached"
const int SecureText = 61625;          // "No secure connection to the service could be made"
const int BrokenText = 61626;          // "The connection to the service broke off, or its answer was garbled"
const int FailedText = 61627;          // "The exchange with the service failed (error %d)"
const int UnsupportedText = 61653;     // "The answer of the service holds markup or an encoding the diary does not read"
const int AnswerBeyondCapText = 61675;   // "The answer of the service is larger than %d MiB, more than the diary takes"
const int DocumentBeyondRoomText = 61676;  // "The answer of the service unpacks to more than %d MiB, more than the diary reads"
const int DocumentBeyondLimitsText = 61677;  // "The answer of the service holds more than the diary reads ..."
const int ListAdviceText = 61678;      // "Search for a word to have Kestrova list fewer items"
const int ItemAdviceText = 61679;      // "A log or training program this large cannot be fetched into the diary"
const int HeaderTooLargeText = 61680;  // "The answer of the service has a header larger than the diary reads"
const int AnswerBrokeText = 61691;     // "The service took the request, but its answer broke off half way"
const int GatewayText = 61698;         // "A gateway on the way to the service answered with HTTP status %d: ..."
const int AccountRefusedText = 61681;  // "Kestrova refused the account: its user name or password is wrong"
const int GiveAccountText = 61682;     // "Give them with Edit on the Kestrova account panel."
const int CancelledText = 61683;       // "The exchange was stopped"
const int HttpUnauthorized = 401;
const int HttpBadGateway = 502;
const int HttpGatewayTimeout = 504;
// The longest wait for a connection, within the exchange's deadline.
const long ConnectSeconds = 30;

CURL* Curl(void* handle)
{
    return static_cast<CURL*>(handle);
}

// Once per process, before the first handle; the library stays mapped.
void InitCurlOnce(const TCurlApi& curl)
{
    static std::once_flag once;
    std::call_once(once, [&curl] { curl.globalInit(CURL_GLOBAL_DEFAULT); });
}

// An http or https URL with a host: anything else (a file: URL, a bare
// word) would send the user's credentials somewhere unintended.
bool IsWebUrl(const std::string& url)
{
    std::string lower(url);
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    for (const char* scheme : {"http://", "https://"}) {
        const std::string prefix(scheme);
        if (lower.compare(0, prefix.size(), prefix) == 0 && lower.size() > prefix.size()
            && lower[prefix.size()] != '/' && url.find_first_of(" \t\r\n") == std::string::npos)
            return true;
    }
    return false;
}

std::filesystem::path MakePrivateFolder()
{
    std::string pattern = (Os::RuntimeFolder() / "kestrova-XXXXXX").string();
    if (!::mkdtemp(pattern.data()))
        throw std::system_error(errno, std::generic_category(), "mkdtemp");
    return pattern;  // mkdtemp makes it with mode 0700
}

struct BodySink {
    const TCurlApi* curl = nullptr;
    CURL* http = nullptr;
    std::string body;
    bool tooLarge = false;
    bool sized = false;   // a byte of the body came (the header was whole)
};

size_t WriteBody(char* data, size_t size, size_t count, void* user)
{
    auto* sink = static_cast<BodySink*>(user);
    const size_t bytes = size * count;
    if (sink->body.size() + bytes > TKvConnector::MaxAnswerSize) {
        sink->tooLarge = true;
        return 0;  // ends the transfer
    }
    // Room for the whole answer at once when the service tells its length
    // (never more than the cap), so that a growing body is not copied into
    // a larger one; without a length the body grows as it comes. Room for
    // the cap itself is never taken: a small answer holds a small block.
    if (!sink->sized) {
        sink->sized = true;
        curl_off_t length = -1;
        if (sink->curl->getinfo(sink->http, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length) == CURLE_OK && length > 0)
            sink->body.reserve(static_cast<std::size_t>(
                std::min<curl_off_t>(length, static_cast<curl_off_t>(TKvConnector::MaxAnswerSize))));
    }
    sink->body.append(data, bytes);
    return bytes;
}

const std::size_t MiB = 1024 * 1024;

// Whole MiB, as the user reads a bound.
int WholeMiB(std::size_t bytes)
{
    return static_cast<int>(bytes / MiB);
}

// An answer beyond one of the bounds: which one, and what the user can do
// about it (a list can be asked for shorter; a single item cannot).
[[noreturn]] void ThrowTooLarge(const std::string& what, const std::string& requestName)
{
    const bool list = requestName == "R6001A" || requestName == "R6002A" || requestName == "R6009A"
        || requestName == "R6010A";
    const bool item = requestName == "R6003A" || requestName == "R6004A";
    if (!list && !item)
        throw std::runtime_error(what);
    throw std::runtime_error(what + ". " + SwToolkit::FormatResString(list ? ListAdviceText : ItemAdviceText));
}

// Called by libcurl at least once a second during a transfer: a nonzero
// result ends it, which is how a cancel from another thread takes effect.
int KvTransferProgress(void* connector, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    return static_cast<const TKvConnector*>(connector)->Cancelled() ? 1 : 0;
}

// A gateway between the diary and the service answered in its stead: the
// service behind it gave it no usable answer (502) or none in time (504).
// The gateway cannot tell whether the service took what it passed on.
bool GatewayAnswered(long status)
{
    return status == HttpBadGateway || status == HttpGatewayTimeout;
}

// A transfer that broke off, or whose bytes came garbled.
bool BrokenOff(CURLcode code)
{
    switch (code) {
    case CURLE_WEIRD_SERVER_REPLY:
    case CURLE_PARTIAL_FILE:
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
    case CURLE_GOT_NOTHING:
    case CURLE_HTTP2:
    case CURLE_HTTP2_STREAM:
    case CURLE_BAD_CONTENT_ENCODING:
        return true;
    default:
        return false;
    }
}

// What went wrong, in the user's words: the library's own texts name its
// inner workings ("Too large response headers: 307267 > 307200."). A
// header beyond what the library takes ends the transfer before the body:
// no shorter list or smaller item would change it.
[[noreturn]] void ThrowTransferFailure(CURLcode code, const std::string& requestName, bool bodyCame)
{
    if (!bodyCame && (code == CURLE_OUT_OF_MEMORY || code == CURLE_FILESIZE_EXCEEDED))
        throw std::runtime_error(SwToolkit::FormatResString(HeaderTooLargeText));
    switch (code) {
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
        throw TNetworkFailure(SwToolkit::FormatResString(NotFoundText));
    case CURLE_COULDNT_CONNECT:
        throw TNetworkFailure(SwToolkit::FormatResString(NotReachedText));
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_USE_SSL_FAILED:
        throw TNetworkFailure(SwToolkit::FormatResString(SecureText));
    case CURLE_OUT_OF_MEMORY:
    case CURLE_FILESIZE_EXCEEDED:
        ThrowTooLarge(SwToolkit::FormatResString(AnswerTooLargeText), requestName);
    default:
        if (BrokenOff(code))
            throw TNetworkFailure(SwToolkit::FormatResString(BrokenText));
        throw TNetworkFailure(SwToolkit::FormatResString(FailedText, static_cast<int>(code)));
    }
}

std::string ReadFileBytes(const std::filesystem::path& file)
{
    std::ifstream stream(file, std::ios::binary);
    if (!stream)
        throw std::runtime_error("Cannot open file " + file.filename().string());
    return std::string((std::istreambuf_iterator<char>(stream)), std::istreambuf_iterator<char>());
}

} // namespace

std::string TKvConnector::UseCurlLibrary(std::string soname)
{
    std::lock_guard lock(CurlLibraryLock);
    std::swap(CurlLibrary, soname);
    return soname;
}

std::filesystem::path TKvConnector::ProgramIniFile()
{
    std::error_code error;
    std::filesystem::path file = std::filesystem::read_symlink("/proc/self/exe", error);
    file.replace_extension(".ini");
    return file;
}

TKvConnector::TKvConnector(std::filesystem::path iniFile, std::filesystem::path workFolder)
    : m_iniFile(std::move(iniFile)), m_workFolder(std::move(workFolder))
{
    const SwToolkit::TIniFile ini(m_iniFile);
    const int addressType = ini.ReadInteger(Section, "AddressType", 2);
    m_deadline = ini.ReadInteger(Section, "ExchangeTimeout", DefaultDeadline);
    if (m_deadline < 1)
        m_deadline = DefaultDeadline;
    if (ini.ReadBool(Section, "UseProxy", false)) {
        const std::string host = ini.ReadString(Section, "Proxy", "");
        const int port = ini.ReadInteger(Section, "ProxyPort", 1);
        if (!host.empty() && port != -1) {
            m_proxyHost = host;
            m_proxyPort = port;
        }
    }
    switch (addressType) {
    case 0: m_baseUrl = TestEndpoint; break;
    case 1: m_baseUrl = LocalEndpoint; break;
    case 3: {
        const std::string address = ini.ReadString(Section, "Address", PublicEndpoint);
        m_baseUrl = IsWebUrl(address) ? address : PublicEndpoint;
        break;
    }
    default: m_baseUrl = PublicEndpoint; break;
    }

    if (m_workFolder.empty()) {
        try {
            m_workFolder = MakePrivateFolder();
            m_ownsWorkFolder = true;
        } catch (const std::exception&) {
            // Send reports it: nothing is written anywhere less private.
        }
    }

    // Only named here: the library is loaded by the first exchange, so that
    // neither a connector made with a window nor a user who never reaches
    // the service pays for libcurl.
    m_curlSoname = CurlLibraryName();
}

void TKvConnector::LoadCurl()
{
    if (m_curlTried)
        return;
    m_curlTried = true;
    auto loaded = std::make_unique<TCurlApi>(m_curlSoname);
    if (!loaded->library.Error().empty()) {
        m_curlError = "The community service needs libcurl (" + loaded->library.Soname() +
                      "), which could not be loaded: " + loaded->library.Error();
        return;
    }
    m_curl = std::move(loaded);
    const TCurlApi& curl = *m_curl;
    InitCurlOnce(curl);
    m_http = curl.init();
    if (CURL* http = Curl(m_http)) {
        curl.setopt(http, CURLOPT_PROTOCOLS_STR, "http,https");
        curl.setopt(http, CURLOPT_FOLLOWLOCATION, 0L);
        curl.setopt(http, CURLOPT_NOSIGNAL, 1L);
        curl.setopt(http, CURLOPT_CONNECTTIMEOUT, std::min<long>(ConnectSeconds, m_deadline));
        // The whole exchange ends at its deadline, however slowly bytes come.
        curl.setopt(http, CURLOPT_TIMEOUT, static_cast<long>(m_deadline));
        curl.setopt(http, CURLOPT_NOPROGRESS, 0L);
        curl.setopt(http, CURLOPT_XFERINFOFUNCTION, &KvTransferProgress);
        curl.setopt(http, CURLOPT_XFERINFODATA, this);
        // A stalled service ends the exchange instead of freezing the program.
        curl.setopt(http, CURLOPT_LOW_SPEED_LIMIT, 1L);
        curl.setopt(http, CURLOPT_LOW_SPEED_TIME, 120L);
        // Only the proxy of the settings: an empty text also ignores the environment's.
        curl.setopt(http, CURLOPT_PROXY, m_proxyHost.c_str());
        if (!m_proxyHost.empty())
            curl.setopt(http, CURLOPT_PROXYPORT, static_cast<long>(m_proxyPort));
    }
}

TKvConnector::~TKvConnector()
{
    if (m_http)
        m_curl->cleanup(Curl(m_http));
    if (m_ownsWorkFolder) {
        std::error_code ignored;
        std::filesystem::remove_all(m_workFolder, ignored);
    }
}

int TKvConnector::Send(const std::string& requestName, bool zip, bool unzip,
                       const std::vector<std::filesystem::path>& extraFiles)
{
    m_response.clear();
    m_document = TXml();
    m_mayBeKept = false;
    std::exception_ptr failure;
    const std::function<void()> work = [&] {
        try {
            Exchange(requestName, zip, unzip, extraFiles);
        } catch (...) {
            failure = std::current_exception();
        }
    };
    if (Cancelled())
        failure = std::make_exception_ptr(std::runtime_error("cancelled"));
    else if (m_runner)
        m_runner(work, [this] { Cancel(); });
    else
        work();

    int result = 0;
    m_failure = TKvFailure();
    if (failure) {
        m_response.clear();
        m_document = TXml();
        result = -1;
        if (Cancelled()) {
            m_failure = {TKvFailure::Cancelled, SwToolkit::FormatResString(CancelledText)};
        } else {
            try {
                std::rethrow_exception(failure);
            } catch (const TNetworkFailure& error) {
                m_failure = {TKvFailure::Network, error.what()};
            } catch (const TAnswerBroken& error) {
                m_failure = {TKvFailure::AnswerBroken, error.what()};
            } catch (const TAccountRefused& error) {
                m_failure = {TKvFailure::AccountRefused, error.what()};
            } catch (const std::exception& error) {
                m_failure = {TKvFailure::Answer, error.what()};
            }
        }
        m_failure.MayBeKept = m_mayBeKept;
        // A cancelled exchange is the user's own choice: nothing to tell.
        if (m_tellFailures && m_failure.What != TKvFailure::Cancelled)
            SwToolkit::ShowMessage(FailureMessage(m_failure));
    }
    DeleteTempFiles();
    return result;
}

std::string TKvConnector::FailureHint(const TKvFailure& failure)
{
    switch (failure.What) {
    case TKvFailure::Network:
    case TKvFailure::AnswerBroken: return SwToolkit::FormatResString(NetworkHint);
    case TKvFailure::AccountRefused: return SwToolkit::FormatResString(GiveAccountText);
    default: return {};
    }
}

std::string TKvConnector::FailureMessage(const TKvFailure& failure)
{
    if (failure.What == TKvFailure::None)
        return {};
    const std::string hint = FailureHint(failure);
    return failure.Text + "." + (hint.empty() ? "" : "\n" + hint);
}

void TKvConnector::Exchange(const std::string& requestName, bool zip, bool unzip,
                            const std::vector<std::filesystem::path>& extraFiles)
{
    if (m_workFolder.empty())
        throw std::runtime_error(SwToolkit::FormatResString(NoWorkFolderText));
    LoadCurl();
    if (!m_curl)
        throw std::runtime_error(m_curlError);
    const TCurlApi& curl = *m_curl;
    CURL* http = Curl(m_http);
    if (!http)
        throw std::runtime_error(SwToolkit::FormatResString(FailedText, static_cast<int>(CURLE_FAILED_INIT)));

    const std::string dataType = zip ? "ZIP" : "XML";
    const std::string request = zip ? ZipRequest(extraFiles) : ReadFileBytes(RequestFile());

    std::unique_ptr<char, decltype(&curl_free)> name(
        curl.escape(http, requestName.c_str(), static_cast<int>(requestName.size())), curl.free);
    const std::string url = m_baseUrl + "?RequestData=" + (name ? name.get() : "") + "&DataType=" + dataType;

    BodySink sink;
    sink.curl = &curl;
    sink.http = http;
    std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)> headers(
        curl.slistAppend(nullptr, zip ? "Content-Type: application/zip" : "Content-Type: text/xml"), curl.slistFreeAll);
    // The archive goes at once: no round trip asking the service whether it wants it.
    curl.slistAppend(headers.get(), "Expect:");
    curl.setopt(http, CURLOPT_URL, url.c_str());
    curl.setopt(http, CURLOPT_POST, 1L);
    curl.setopt(http, CURLOPT_POSTFIELDS, request.data());
    curl.setopt(http, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.size()));
    curl.setopt(http, CURLOPT_HTTPHEADER, headers.get());
    curl.setopt(http, CURLOPT_WRITEFUNCTION, &WriteBody);
    curl.setopt(http, CURLOPT_WRITEDATA, &sink);
    const CURLcode code = curl.perform(http);
    long status = 0;
    curl.getinfo(http, CURLINFO_RESPONSE_CODE, &status);
    curl_off_t uploaded = -1;
    if (curl.getinfo(http, CURLINFO_SIZE_UPLOAD_T, &uploaded) != CURLE_OK)
        uploaded = -1;
    // Nothing of this exchange may outlive it inside the handle.
    curl.setopt(http, CURLOPT_HTTPHEADER, nullptr);
    curl.setopt(http, CURLOPT_POSTFIELDS, nullptr);
    curl.setopt(http, CURLOPT_WRITEDATA, nullptr);

    // Once the whole request went, a failure that follows (the deadline, a
    // connection closed, an answer cut short or refused, a cancel, a gateway
    // that had no answer of the service) does not mean it was not taken:
    // only the service's own HTTP status other than 200 says so. "Went" is
    // what the system took to send: it does not tell what the service read.
    const bool requestWent = uploaded == static_cast<curl_off_t>(request.size());
    m_mayBeKept = requestWent && (status == 0 || status == 200 || GatewayAnswered(status));

    if (sink.tooLarge)
        ThrowTooLarge(SwToolkit::FormatResString(AnswerBeyondCapText, WholeMiB(MaxAnswerSize)), requestName);
    if (code == CURLE_OPERATION_TIMEDOUT)
        throw TNetworkFailure(SwToolkit::FormatResString(DeadlineText, m_deadline));
    // The service began to answer the whole request, and the answer broke off.
    if (code != CURLE_OK && BrokenOff(code) && status == 200 && requestWent)
        throw TAnswerBroken(SwToolkit::FormatResString(AnswerBrokeText));
    if (code != CURLE_OK)
        ThrowTransferFailure(code, requestName, sink.sized);
    if (status == HttpUnauthorized)
        throw TAccountRefused(SwToolkit::FormatResString(AccountRefusedText));
    if (GatewayAnswered(status))
        throw TNetworkFailure(SwToolkit::FormatResString(GatewayText, static_cast<int>(status)));
    if (status != 200)
        throw TNetworkFailure(SwToolkit::FormatResString(HttpStatusText, static_cast<int>(status)));

    // No real answer document comes near the limits of a read document:
    // one beyond them is not even inflated.
    const TXmlLimits limits;
    std::string answer = std::move(sink.body);
    if (unzip) {
        bool tooLarge = false;
        // A real answer is deflated: an archive near the cap leaves its
        // document the room that is left.
        const std::size_t room = std::min(limits.MaxDocumentBytes, MaxAnswerHeld - answer.size());
        std::optional<std::string> document = ReadZipEntry(answer, "ResponseData.xml", ZipPassword(), room, &tooLarge);
        if (!document && tooLarge)
            ThrowTooLarge(SwToolkit::FormatResString(DocumentBeyondRoomText, WholeMiB(room)), requestName);
        if (!document)
            throw std::runtime_error(SwToolkit::FormatResString(NoAnswerDocumentText));
        answer = std::move(*document);
    }
    // Read once, here, and held once, by the document: a text that is not
    // well-formed (cut short, say), beyond the document limits, holding
    // references that cannot be expanded or without the answer's header is
    // a failed exchange, never an empty success.
    TXml parsed;
    TXmlFailure failure = TXmlFailure::None;
    if (!parsed.LoadXml(std::move(answer), limits, &failure)) {
        if (failure == TXmlFailure::TooLarge)
            ThrowTooLarge(SwToolkit::FormatResString(DocumentBeyondLimitsText, static_cast<int>(limits.MaxStreamed),
                                                     WholeMiB(limits.MaxDocumentBytes)),
                          requestName);
        throw std::runtime_error(
            SwToolkit::FormatResString(failure == TXmlFailure::Unsupported ? UnsupportedText : NotReadableText));
    }
    const std::optional<TXml> header = parsed.FindChild("HEADER");
    if (!header)
        throw std::runtime_error(SwToolkit::FormatResString(NotReadableText));
    m_response = header->GetXml();
    m_document = std::move(parsed);
}

std::string TKvConnector::ZipRequest(const std::vector<std::filesystem::path>& extraFiles) const
{
    std::vector<std::filesystem::path> files{RequestFile()};
    files.insert(files.end(), extraFiles.begin(), extraFiles.end());
    const bool protect = SwToolkit::TIniFile(m_iniFile).ReadBool(Section, "PwProtection", true);
    return ZipFiles(files, protect ? std::optional<std::string>(ZipPassword()) : std::nullopt);
}

std::string TKvConnector::ZipPassword() const
{
    return SwToolkit::TIniFile(m_iniFile).ReadString(Section, "ZipPassword", DefaultZipPassword);
}

void TKvConnector::DeleteTempFiles() const
{
    if (m_workFolder.empty())
        return;
    std::error_code ignored;
    std::filesystem::remove(RequestFile(), ignored);
}

} // namespace Vaskel::Community
