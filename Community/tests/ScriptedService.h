#pragma once
// A stand-in for the community service on the loopback HTTP server: it opens
// each posted archive, reads the request document and answers with the
// document scripted for its message name (zipped and encrypted as the
// service does). Requests are kept for the test to inspect.
#include "Community/KvZip.h"
#include "Community/Xml.h"
#include "Community/tests/CommunityTestSupport.h"
#include "testing/LoopbackHttp/LoopbackHttpServer.h"

#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace Vaskel::Community::Support {

struct PostedRequest {
    std::string Name;     // MSGNAME
    std::string Target;   // path and query
    std::string Document; // the request document as posted
    TXml Xml;
};

class ScriptedService {
public:
    explicit ScriptedService(const ScratchFolder& folder) : m_folder(folder)
    {
        m_server.SetHandler([this](const Testing::LoopbackHttpServer::Request& request) { return Answer(request); });
    }
    // A held answer goes at once: the server's thread must end.
    ~ScriptedService()
    {
        {
            std::lock_guard<std::mutex> guard(m_lock);
            m_lateGone = static_cast<std::size_t>(-1);
        }
        m_lateChanged.notify_all();
    }
    ScriptedService(const ScriptedService&) = delete;
    ScriptedService& operator=(const ScriptedService&) = delete;

    // The answer document to every request of that name; "HTTP500" fails the
    // exchange (as "HTTP503" does), "HTTP401" refuses the account, "HTTP502"
    // and "HTTP504" are a gateway's answers after the service behind it kept
    // the record, "STALL" takes the request and
    // never answers, "BROKEN" keeps the record and sends half its answer,
    // then hangs up, "LATE" keeps the record and holds its answer until the
    // test lets it go (LetLateAnswerGo), after the client's deadline.
    void Script(const std::string& messageName, const std::string& answer)
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_answers[messageName] = answer;
    }

    // The answer to the n-th request of that name (counted from 1 since this
    // call), as above; an empty answer is the one Script gives.
    void ScriptEach(const std::string& messageName, std::function<std::string(std::size_t nth)> answer)
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_each[messageName] = std::move(answer);
        m_counts[messageName] = 0;
    }

    // The titles (LOGTITLE, else NAME) of the records the service kept:
    // those answered with a header without an error.
    std::vector<std::string> Kept()
    {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_kept;
    }
    void ForgetKept()
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_kept.clear();
    }

    std::vector<PostedRequest> Requests()
    {
        std::vector<PostedRequest> requests;
        for (const Testing::LoopbackHttpServer::Request& request : m_server.Requests()) {
            PostedRequest posted;
            posted.Target = request.Target;
            posted.Document = ReadZipEntry(request.Body, "RequestData.xml", "tarnobex", 1 << 24).value_or("");
            posted.Xml.LoadXml(posted.Document);
            posted.Name = posted.Xml.FindOrAddChild("HEADER").FindOrAddChild("MSGNAME").GetContent();
            requests.push_back(posted);
        }
        return requests;
    }

    std::size_t RequestCount() const { return m_server.Requests().size(); }

    // Waits until a "LATE" answer is held (at most a minute, so that a test
    // whose request never came fails instead of hanging) and lets it go.
    // False when none came.
    bool LetLateAnswerGo()
    {
        std::unique_lock<std::mutex> guard(m_lock);
        if (!m_lateChanged.wait_for(guard, std::chrono::minutes(1), [this] { return m_lateHeld > m_lateGone; }))
            return false;
        ++m_lateGone;
        m_lateChanged.notify_all();
        return true;
    }

    // From now on the service hangs up on every request once it has read
    // this many bytes of its body, unanswered and kept nowhere.
    void HangUpAfter(std::size_t bytes) { m_server.ReadBodyAtMost(bytes); }

    std::vector<std::string> Names()
    {
        std::vector<std::string> names;
        for (const PostedRequest& request : Requests())
            names.push_back(request.Name);
        return names;
    }

    std::string Url() const { return m_server.Url("/msgcenter/default.asp"); }

    static std::string Header(const std::string& number, const std::string& description)
    {
        return "<HEADER><MSGNAME>A</MSGNAME><ERRNUMBER>" + number + "</ERRNUMBER><ERRDESC>" + description
            + "</ERRDESC></HEADER>";
    }
    static std::string Items(const std::vector<std::tuple<std::string, int, std::string>>& items,
                             const std::string& header = Header("", "OK"))
    {
        std::string text = "<?xml version=\"1.0\" encoding=\"ISO-8859-15\"?><VASKEL>" + header + "<LIST>";
        for (const auto& [name, id, published] : items)
            text += "<ITEM><NAME>" + name + "</NAME><KvID>" + std::to_string(id) + "</KvID><PUBLISHED>" + published
                + "</PUBLISHED></ITEM>";
        return text + "</LIST></VASKEL>";
    }

private:
    Testing::LoopbackHttpServer::Reply Answer(const Testing::LoopbackHttpServer::Request& request)
    {
        const std::string document = ReadZipEntry(request.Body, "RequestData.xml", "tarnobex", 1 << 24).value_or("");
        TXml xml;
        xml.LoadXml(document);
        const std::string name = xml.FindOrAddChild("HEADER").FindOrAddChild("MSGNAME").GetContent();
        std::string answer;
        {
            std::lock_guard<std::mutex> guard(m_lock);
            auto each = m_each.find(name);
            if (each != m_each.end())
                answer = each->second(++m_counts[name]);
            auto found = m_answers.find(name);
            if (answer.empty())
                answer = found == m_answers.end() ? "<VASKEL>" + Header("", "OK") + "</VASKEL>" : found->second;
            const bool keeps = answer == "BROKEN" || answer == "LATE" || answer == "HTTP502" || answer == "HTTP504"
                || answer.find("<ERRNUMBER></ERRNUMBER>") != std::string::npos
                || answer.find("<ERRDESC>OK</ERRDESC>") != std::string::npos;
            TXml message = xml.FindOrAddChild("MSG");
            std::string title = message.FindOrAddChild("LOGTITLE").GetContent();
            if (title.empty())
                title = message.FindOrAddChild("NAME").GetContent();
            if (keeps && !title.empty())
                m_kept.push_back(title);
        }
        for (const int status : {500, 502, 503, 504})
            if (answer == "HTTP" + std::to_string(status))
                return {status, "failed", "text/plain"};
        if (answer == "HTTP401")
            return {401, "who are you", "text/plain"};
        if (answer == "STALL") {
            Testing::LoopbackHttpServer::Reply stall(200, "never whole");
            stall.StallAfter = 0;
            return stall;
        }
        if (answer == "LATE") {
            // The server's one thread waits here: the client meets its deadline.
            std::unique_lock<std::mutex> guard(m_lock);
            const std::size_t held = ++m_lateHeld;
            m_lateChanged.notify_all();
            m_lateChanged.wait_for(guard, std::chrono::minutes(1), [&] { return m_lateGone >= held; });
        }
        const bool broken = answer == "BROKEN";
        if (broken || answer == "LATE")
            answer = "<VASKEL>" + Header("", "OK") + "</VASKEL>";
        const std::filesystem::path sub = m_folder.Path() / "answer";
        std::filesystem::create_directories(sub);
        {
            std::ofstream(sub / "ResponseData.xml", std::ios::binary | std::ios::trunc) << answer;
        }
        std::string zip = ZipFiles({sub / "ResponseData.xml"}, std::string("tarnobex"));
        Testing::LoopbackHttpServer::Reply reply(200, zip, "application/zip");
        if (broken)
            reply.CloseAfter = zip.size() / 2;
        return reply;
    }

    const ScratchFolder& m_folder;
    std::mutex m_lock;
    std::map<std::string, std::string> m_answers;
    std::map<std::string, std::function<std::string(std::size_t)>> m_each;
    std::map<std::string, std::size_t> m_counts;
    std::vector<std::string> m_kept;
    std::condition_variable m_lateChanged;
    std::size_t m_lateHeld = 0;   // "LATE" answers held so far
    std::size_t m_lateGone = 0;   // and let go
    Testing::LoopbackHttpServer m_server;
};

} // namespace Vaskel::Community::Support
