/*
 * Checks how WebRequestBuilder turns chained settings into a web request: the method, the form or
 * data body, and the headers. Nothing is sent, so the tests only read the built request and the
 * builder's own state. A builder can be built more than once and keeps what was added before. A
 * body set with Data wins over form fields, and the form is left out of a GET.
 */
#include "lumenfox/net/web_request_builder.hpp"

#include <gtest/gtest.h>

namespace {

using Lumenfox::Verbs;
using Lumenfox::WebRequestBuilder;

// Works only for a request that has a body, since the upload handler is used without a check.
std::string Body(const std::shared_ptr<engine::WebRequest>& request) {
    const auto& data = request->uploadHandler()->data();
    return std::string(data.begin(), data.end());
}

TEST(WebRequestBuilder, AppliesTheStoredVerb) {
    // CREATE is the odd one out: the builder reports it by its own name, but the request goes out
    // as GET.
    const std::pair<Verbs, const char*> cases[] = {{Verbs::GET, "GET"},       {Verbs::POST, "POST"},     {Verbs::PUT, "PUT"},
                                                   {Verbs::PATCH, "PATCH"},   {Verbs::DELETE, "DELETE"}, {Verbs::HEAD, "HEAD"},
                                                   {Verbs::CREATE, "GET"}};
    for (const auto& [verb, method] : cases) {
        WebRequestBuilder builder;
        auto request = builder.Url("http://127.0.0.1/x").Verb(verb).Build();
        EXPECT_EQ(request->method(), method) << Lumenfox::ToString(verb);
        EXPECT_EQ(builder.verb(), Lumenfox::ToString(verb));
        EXPECT_EQ(request->url(), "http://127.0.0.1/x");
        EXPECT_TRUE(request->downloadHandler());
    }
    EXPECT_EQ(WebRequestBuilder().verb(), "GET");
}

TEST(WebRequestBuilder, FormFieldsInNameOrder) {
    WebRequestBuilder builder;
    builder.Url("http://127.0.0.1/f").Verb(Verbs::POST).FormData("flag", true).FormData("level", 7).FormData("name", "a b");
    builder.FormData("level", 8);  // replaces
    auto request = builder.Build();
    // Fields come out sorted by name. The second "level" replaced the 7, true is written as 1 and
    // the space as a plus sign.
    EXPECT_EQ(Body(request), "flag=1&level=8&name=a+b");
    EXPECT_EQ(request->uploadHandler()->contentType(), "application/x-www-form-urlencoded");

    // Adding a file turns the same builder's next body into a multipart one, which still holds the
    // earlier fields. Each part has its headers, an empty line, the raw value and a line break;
    // false is written as 0.
    builder.FormData("avatar", std::vector<std::uint8_t>{1, 2}, "me.png", "image/png").FormData("off", false);
    auto multipart = builder.Build();
    std::string body = Body(multipart);
    EXPECT_NE(body.find("name=\"avatar\"; filename=\"me.png\"\r\nContent-Type: image/png\r\n\r\n\x01\x02\r\n"), std::string::npos);
    EXPECT_NE(body.find("name=\"off\"\r\n\r\n0\r\n"), std::string::npos);
    // The file is sorted in with the plain fields, so "avatar" comes before "flag" although it was
    // added last.
    EXPECT_LT(body.find("avatar"), body.find("flag"));

    // A GET carries no form.
    EXPECT_FALSE(WebRequestBuilder().Url("u").FormData("a", 1).Build()->uploadHandler());
}

TEST(WebRequestBuilder, DataKeepsTheFirstBodyAndHeadersReplace) {
    WebRequestBuilder builder;
    // The form field stays out of the body because data has been given.
    builder.Url("http://127.0.0.1/d").Verb(Verbs::POST).FormData("ignored", 1).Data("héllo");
    EXPECT_EQ(builder.uploadHandler()->contentType(), "text/plain");
    // A later Data call does not touch the bytes already set, but the content type follows it, so
    // type and body can come from different calls.
    builder.Data(std::vector<std::uint8_t>{9, 9});
    EXPECT_EQ(builder.uploadHandler()->contentType(), "application/octet-stream");
    builder.Data("other", Lumenfox::ContentTypes::JSON);
    builder.Header("X-A", "1").Headers({{"X-A", "2"}, {"X-B", "3"}}).ContentType(Lumenfox::ContentTypes::JSON);
    auto request = builder.Build();
    EXPECT_EQ(Body(request), "h\xc3\xa9llo");  // the first body stays, in UTF-8
    EXPECT_EQ(request->uploadHandler()->contentType(), "application/json");
    // Setting a header again replaces its value, so X-A appears once with "2". The list is in name
    // order.
    std::vector<std::pair<std::string, std::string>> expected{{"Content-Type", "application/json"}, {"X-A", "2"}, {"X-B", "3"}};
    EXPECT_EQ(request->requestHeaders(), expected);
    // After Dispose the request object can still be asked for, but it no longer has an upload
    // handler.
    builder.Dispose();
    EXPECT_FALSE(builder.webRequest()->uploadHandler());
}

}  // namespace
