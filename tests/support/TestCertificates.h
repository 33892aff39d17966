#pragma once
// A test certificate authority made at run time with libcrypto, and server certificates
// for 127.0.0.1 and "localhost": one signed by the authority and one self-signed, and one
// signed by the authority for another host name. Written
// as PEM files into a fresh temporary folder (removed at exit); nothing binary is kept in
// the tree.

#include <string>

struct TestCertificates
{
    std::string folder;
    std::string caFile;         // the authority's certificate
    std::string serverCertFile; // signed by the authority
    std::string serverKeyFile;
    std::string selfSignedCertFile; // signed by its own key, not by the authority
    std::string selfSignedKeyFile;
    std::string otherHostCertFile; // signed by the authority, for "other.invalid" only
    std::string otherHostKeyFile;
};

// Made once per test program and reused (key generation is the slow part).
const TestCertificates& GetTestCertificates();
