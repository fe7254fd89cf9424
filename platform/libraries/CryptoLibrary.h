/*
 * Lists once, in a macro, the libcrypto functions the program calls, and derives from that list
 * both the table type here and the code in CryptoLibrary.cpp that fills it. Callers reach a
 * function through the table, as in Crypto().RAND_bytes(...); the OpenSSL headers supply only
 * declarations. A call by the plain name, or through an OpenSSL macro that expands to one, such as
 * BIO_get_mem_data over BIO_ctrl, would need the library at link time again. To use another
 * function, add its name to the list and, if needed, its header to the includes.
 */
#pragma once

#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rand.h>

// libcrypto (OpenSSL 3), opened on first use (see SharedLibrary.h): the program needs it only to
// encipher a stored password and to check or sign an update, never to start. Each member bears
// the name of the library's function it calls and its type.
#define TESSARIA_CRYPTO_FUNCTIONS(X)                                                                                   \
    X(RAND_bytes)                                                                                                      \
    X(EVP_aes_256_gcm)                                                                                                 \
    X(EVP_CIPHER_CTX_new)                                                                                              \
    X(EVP_CIPHER_CTX_free)                                                                                             \
    X(EVP_CIPHER_CTX_ctrl)                                                                                             \
    X(EVP_EncryptInit_ex)                                                                                              \
    X(EVP_EncryptUpdate)                                                                                               \
    X(EVP_EncryptFinal_ex)                                                                                             \
    X(EVP_DecryptInit_ex)                                                                                              \
    X(EVP_DecryptUpdate)                                                                                               \
    X(EVP_DecryptFinal_ex)                                                                                             \
    X(EVP_MD_CTX_new)                                                                                                  \
    X(EVP_MD_CTX_free)                                                                                                 \
    X(EVP_DigestSignInit)                                                                                              \
    X(EVP_DigestSign)                                                                                                  \
    X(EVP_DigestVerifyInit)                                                                                            \
    X(EVP_DigestVerify)                                                                                                \
    X(EVP_PKEY_CTX_new_id)                                                                                             \
    X(EVP_PKEY_CTX_free)                                                                                               \
    X(EVP_PKEY_keygen_init)                                                                                            \
    X(EVP_PKEY_keygen)                                                                                                 \
    X(EVP_PKEY_get_id)                                                                                                 \
    X(EVP_PKEY_free)                                                                                                   \
    X(BIO_s_mem)                                                                                                       \
    X(BIO_new)                                                                                                         \
    X(BIO_new_mem_buf)                                                                                                 \
    X(BIO_ctrl)                                                                                                        \
    X(BIO_free)                                                                                                        \
    X(PEM_read_bio_PUBKEY)                                                                                             \
    X(PEM_read_bio_PrivateKey)                                                                                         \
    X(PEM_write_bio_PUBKEY)                                                                                            \
    X(PEM_write_bio_PrivateKey)

// One function pointer for each name in the list. LoadRequired starts from a table of null
// pointers and returns it only when each name was bound, since BindRequired throws otherwise; a
// table obtained from Crypto() therefore has no null member, and callers need not test for one. It
// holds plain pointers and is copied freely; the library handle is not kept in it.
struct TCryptoLibrary
{
// The type is taken from the header's declaration, so RAND_bytes becomes a member of type int
// (*)(unsigned char *, int), and a name the headers do not declare fails to compile. The "::"
// makes the lookup find the global function and not the member being declared.
#define TESSARIA_CRYPTO_MEMBER(name) decltype(&::name) name;
    // Members follow the order of the list, but binding goes by name, so the list may be
    // reordered.
    TESSARIA_CRYPTO_FUNCTIONS(TESSARIA_CRYPTO_MEMBER)
#undef TESSARIA_CRYPTO_MEMBER
};

// The library, loaded and looked up by the first call, from any thread. Raises Exception with a
// Polish message when it is missing or lacks a function.
const TCryptoLibrary &Crypto();
