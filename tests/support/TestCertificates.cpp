/*
 * Makes a small certificate authority and three server certificates with libcrypto, and keeps
 * their PEM files for the life of the program. The first call to GetTestCertificates does all the
 * work: it creates a folder, generates keys, signs, and writes the files whose paths it returns.
 * Later calls return the same paths. Failures in creating the folder, adding extensions, signing
 * or writing are thrown as std::runtime_error.
 */
#include "tests/support/TestCertificates.h"

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <stdexcept>

namespace
{
// Deleters that let unique_ptr release libcrypto objects, also when a later step throws.
struct KeyFree
{
    void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
struct CertFree
{
    void operator()(X509* cert) const { X509_free(cert); }
};
using KeyPtr = std::unique_ptr<EVP_PKEY, KeyFree>;
using CertPtr = std::unique_ptr<X509, CertFree>;

KeyPtr MakeKey()
{
    return KeyPtr(EVP_EC_gen("P-256"));
}

void AddExtension(X509* cert, X509* issuer, int nid, const char* value)
{
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    // The context tells the extension code which certificates to read: "hash", for one, is
    // computed from the subject's public key, so that key must be set before the call.
    X509V3_set_ctx(&ctx, issuer, cert, nullptr, nullptr, 0);
    X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
    if (extension == nullptr)
        throw std::runtime_error("certificate extension");
    // X509_add_ext stores a copy, at the end for -1, so the extension made here is still ours to
    // free.
    X509_add_ext(cert, extension, -1);
    X509_EXTENSION_free(extension);
}

// A null issuer and issuerKey make the certificate self-signed: it names itself as issuer and is
// signed with its own key.
CertPtr MakeCertificate(EVP_PKEY* key, const char* commonName, X509* issuer, EVP_PKEY* issuerKey, bool authority,
                        long serial, const char* altNames = "IP:127.0.0.1,DNS:localhost")
{
    CertPtr cert(X509_new());
    // Versions count from zero, so 2 means X.509 v3, the version that allows extensions.
    X509_set_version(cert.get(), 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert.get()), serial);
    // Valid from an hour ago, which tolerates a clock slightly behind, until seven days from now.
    X509_gmtime_adj(X509_getm_notBefore(cert.get()), -3600);
    X509_gmtime_adj(X509_getm_notAfter(cert.get()), 7L * 24 * 3600);
    X509_set_pubkey(cert.get(), key);
    X509_NAME* name = X509_get_subject_name(cert.get());
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(commonName), -1, -1, 0);
    X509* signer = issuer != nullptr ? issuer : cert.get();
    // Copies the signer's subject, so when self-signed the subject name must be filled in first,
    // as above.
    X509_set_issuer_name(cert.get(), X509_get_subject_name(signer));
    if (authority)
    {
        AddExtension(cert.get(), signer, NID_basic_constraints, "critical,CA:TRUE");
        AddExtension(cert.get(), signer, NID_key_usage, "critical,keyCertSign,cRLSign");
    }
    else
    {
        AddExtension(cert.get(), signer, NID_basic_constraints, "CA:FALSE");
        AddExtension(cert.get(), signer, NID_subject_alt_name, altNames);
        AddExtension(cert.get(), signer, NID_ext_key_usage, "serverAuth");
    }
    AddExtension(cert.get(), signer, NID_subject_key_identifier, "hash");
    // Signing comes last because the signature covers all the fields and extensions set before it.
    if (X509_sign(cert.get(), issuerKey != nullptr ? issuerKey : key, EVP_sha256()) == 0)
        throw std::runtime_error("certificate signature");
    return cert;
}

void WriteCert(const std::string& path, X509* cert)
{
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr || PEM_write_X509(file, cert) == 0)
        throw std::runtime_error("write " + path);
    std::fclose(file);
}

void WriteKey(const std::string& path, EVP_PKEY* key)
{
    FILE* file = std::fopen(path.c_str(), "wb");
    // The null cipher and passphrase arguments write the private key unencrypted, so it loads
    // without a prompt.
    if (file == nullptr || PEM_write_PrivateKey(file, key, nullptr, nullptr, 0, nullptr, nullptr) == 0)
        throw std::runtime_error("write " + path);
    std::fclose(file);
}

TestCertificates MakeCertificates()
{
    TestCertificates out;
    std::string pattern = (std::filesystem::temp_directory_path() / "zozez-certificates-XXXXXX").string();
    // mkdtemp replaces the X's in place, so the string must be writable and afterwards holds the
    // real folder name.
    if (mkdtemp(pattern.data()) == nullptr)
        throw std::runtime_error("certificate folder");
    out.folder = pattern;
    out.caFile = out.folder + "/ca.pem";
    out.serverCertFile = out.folder + "/server.pem";
    out.serverKeyFile = out.folder + "/server-key.pem";
    out.selfSignedCertFile = out.folder + "/self-signed.pem";
    out.selfSignedKeyFile = out.folder + "/self-signed-key.pem";
    out.otherHostCertFile = out.folder + "/other-host.pem";
    out.otherHostKeyFile = out.folder + "/other-host-key.pem";

    // The authority's key is not written out and is freed on return, so further certificates under
    // this authority have to be made in this function.
    KeyPtr caKey = MakeKey();
    CertPtr ca = MakeCertificate(caKey.get(), "Zozez Test Authority", nullptr, nullptr, true, 1);
    KeyPtr serverKey = MakeKey();
    CertPtr server = MakeCertificate(serverKey.get(), "127.0.0.1", ca.get(), caKey.get(), false, 2);
    KeyPtr selfKey = MakeKey();
    CertPtr self = MakeCertificate(selfKey.get(), "127.0.0.1", nullptr, nullptr, false, 3);

    KeyPtr otherKey = MakeKey();
    CertPtr other = MakeCertificate(otherKey.get(), "other.invalid", ca.get(), caKey.get(), false, 4, "DNS:other.invalid");

    WriteCert(out.caFile, ca.get());
    WriteCert(out.otherHostCertFile, other.get());
    WriteKey(out.otherHostKeyFile, otherKey.get());
    WriteCert(out.serverCertFile, server.get());
    WriteKey(out.serverKeyFile, serverKey.get());
    WriteCert(out.selfSignedCertFile, self.get());
    WriteKey(out.selfSignedKeyFile, selfKey.get());
    return out;
}
} // namespace

const TestCertificates& GetTestCertificates()
{
    struct Made
    {
        TestCertificates certificates = MakeCertificates();
        ~Made()
        {
            // The error_code overload reports a failed removal without throwing, which from a
            // destructor would end the program.
            std::error_code ignored;
            std::filesystem::remove_all(certificates.folder, ignored);
        }
    };
    // A local static is initialised once even when threads race here, and destroyed at normal
    // exit. If making it throws, the next call tries again.
    static const Made made;
    return made.certificates;
}
