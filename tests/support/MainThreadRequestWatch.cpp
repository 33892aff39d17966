#include "tests/support/MainThreadRequestWatch.h"

#include <curl/curl.h>
#include <dlfcn.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdio>

extern "C" CURLcode curl_easy_perform(CURL* easy)
{
    using Perform = CURLcode (*)(CURL*);
    static const Perform next = reinterpret_cast<Perform>(dlsym(RTLD_NEXT, "curl_easy_perform"));
    if (syscall(SYS_gettid) == getpid())
    {
        char* url = nullptr;
        if (curl_easy_getinfo(easy, CURLINFO_EFFECTIVE_URL, &url) != CURLE_OK)
            url = nullptr;
        std::fprintf(stderr, "%s %s\n", kMainThreadRequestLine, url != nullptr ? url : "(no address)");
    }
    return next != nullptr ? next(easy) : CURLE_FAILED_INIT;
}
