/*
 * Puts an httplib server in front of ScoreService. One GET handler passes the raw query of "/db/"
 * to Handle and copies status, type and body into the response. An optional logger reports each
 * request with its Describe summary. Bind comes before Serve, and Stop ends Serve.
 */
#include "server/ScoreHttpServer.h"

namespace kalvo::server {

namespace {

// The query is cut from the raw target, still escaped, because ParseQuery performs the single
// decoding the stored form relies on.
std::string RawQuery(const httplib::Request& request) {
    const std::size_t question = request.target.find('?');
    return question == std::string::npos ? std::string() : request.target.substr(question + 1);
}

}  // namespace

ScoreHttpServer::ScoreHttpServer(ScoreService& service,
                                 std::function<void(const std::string&)> log) {
    // Requests are small GETs; a slow or oversized one is cut off.
    server_.set_read_timeout(5, 0);
    server_.set_write_timeout(5, 0);
    server_.set_payload_max_length(4096);
    // The handler holds `service` by reference, so the service must outlive the server.
    server_.Get("/db/", [&service](const httplib::Request& request, httplib::Response& response) {
        const ServiceResponse answer = service.Handle(RawQuery(request));
        response.status = answer.status;
        response.set_content(answer.body, answer.contentType.c_str());
    });
    if (log) {
        server_.set_logger([log](const httplib::Request& request,
                                 const httplib::Response& response) {
            log(request.remote_addr + " " + request.method + " " + request.path + " (" +
                ScoreService::Describe(RawQuery(request)) + ") " + std::to_string(response.status));
        });
    }
}

int ScoreHttpServer::Bind(const std::string& host, int port) {
    if (port == 0) {
        return server_.bind_to_any_port(host);
    }
    return server_.bind_to_port(host, port) ? port : -1;
}

bool ScoreHttpServer::Serve() {
    return server_.listen_after_bind();
}

void ScoreHttpServer::Stop() {
    server_.stop();
}

}  // namespace kalvo::server
