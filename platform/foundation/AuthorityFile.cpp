/*
 * Counts a PEM file's certificates by loading it whole and letting OpenSSL parse one after
 * another. Each failed check leaves its reason in error, and that text is what stops the work
 * before parsing.
 */
#include "platform/foundation/AuthorityFile.h"

#include <openssl/bio.h>
#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/x509.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace Foundation
{
int CountAuthorityCertificates(const std::string& pemFile, std::string& error)
{
    // Not blocking: a pipe at the name must not hold whoever checks it.
    const int descriptor = ::open(pemFile.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0)
    {
        error = std::string("cannot be read: ") + std::strerror(errno);
        return 0;
    }
    struct stat status;
    std::vector<char> text;
    // The open descriptor is examined, not the name, so the file checked is the file read.
    if (::fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode))
        error = "is not a regular file";
    else if (status.st_size > kMaxAuthorityFileBytes)
        error = "holds " + std::to_string(static_cast<long long>(status.st_size)) + " bytes, more than a file of "
                "authorities may";
    else
    {
        text.resize(static_cast<size_t>(status.st_size));
        size_t filled = 0;
        // A read may return less than asked for; a file that shrank meanwhile ends the loop early
        // and the buffer is trimmed.
        while (filled < text.size())
        {
            const ssize_t got = ::read(descriptor, text.data() + filled, text.size() - filled);
            if (got < 0 && errno == EINTR)
                continue;
            if (got <= 0)
                break;
            filled += static_cast<size_t>(got);
        }
        text.resize(filled);
    }
    ::close(descriptor);
    // The caller passes error in empty, since text already there would count as a failure.
    if (!error.empty())
        return 0;
    // The cast to int fits because at most 4 << 20 = 4194304 bytes get here.
    BIO* input = BIO_new_mem_buf(text.data(), static_cast<int>(text.size()));
    int count = 0;
    while (X509* certificate = PEM_read_bio_X509(input, nullptr, nullptr, nullptr))
    {
        X509_free(certificate);
        ++count;
    }
    BIO_free(input);
    // The reader's end-of-input report (and whatever stopped it) stays out of other callers' way.
    ERR_clear_error();
    if (count == 0)
        error = "holds no PEM certificate";
    return count;
}
} // namespace Foundation
