// Tests of AES-128-CTR and the encrypted file, checked against openssl's command line, and of the digests.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <vector>

#include "EngEncryption.h"
#include "EngFile.h"
#include "EngMemory.h"
#include "LogCapture.h"
#include "TempHome.h"

// Checks the engine's AES-128-CTR records, in memory and in files, and its SHA-256 and MD5
// digests. A record is a 16-byte IV followed by as many encrypted bytes as there was data, with no
// padding. The expected keystream comes from the openssl program, which must be on the path:
// CounterBlock builds the counters, OpensslEcb encrypts them, and the tests compare or XOR the
// result. EngEncryptionInit sets one key that the later calls share, so the fixture sets it again
// before each test.
extern char** environ;

namespace {

// Fourteen characters, two short of an AES-128 key. The tests that call openssl fill it up to 16
// with zero bytes.
const char* KEY = "PLAYER_BOX_TIN";

std::string Hex(const unsigned char* p, size_t n) {
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (size_t i = 0; i < n; i++) {
        // The high half of the byte comes first, so 0xBA gives "ba".
        out.push_back(digits[p[i] >> 4]);
        out.push_back(digits[p[i] & 15]);
    }
    return out;
}

// AES-128-ECB of whole blocks by the openssl program: an oracle independent of the code under test.
std::string OpensslEcb(const std::string& dir, const std::string& key16, const std::string& blocks) {
    std::string in = dir + "/ecb_in";
    std::string out = dir + "/ecb_out";
    WriteWholeFile(in, blocks);
    // Reads 16 bytes whatever the length of key16, so callers must pad the key first.
    std::string key_hex = Hex((const unsigned char*)key16.data(), 16);
    // Without -nopad openssl would add a further block to input that is already whole, and the
    // sizes compared by the callers would be 16 too large.
    const char* argv[] = {"openssl", "enc", "-aes-128-ecb", "-nopad", "-K", key_hex.c_str(),
                          "-in", in.c_str(), "-out", out.c_str(), nullptr};
    pid_t pid = 0;
    // Failure is reported as an empty string, which callers notice by comparing sizes.
    if (posix_spawnp(&pid, "openssl", nullptr, nullptr, (char* const*)argv, environ) != 0) {
        return "";
    }
    int status = 0;
    // The output file is complete only once the program has ended, so it is waited for before
    // reading.
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        return "";
    }
    return ReadWholeFile(out);
}

// The counter block IV + i, the IV read as a little-endian 128-bit number.
std::string CounterBlock(const unsigned char* iv, unsigned i) {
    unsigned char block[16];
    memcpy(block, iv, 16);
    // Holds both what is left of i and the carry between bytes. With iv[0] at 255 and i at 1, the
    // first sum is 256: byte 0 becomes 0 and the carry 1, which raises byte 1 from 0 to 1.
    unsigned carry = i;
    // Stops as soon as nothing is left to add. A carry out of byte 15 is lost, so the counter
    // wraps at 128 bits.
    for (int b = 0; b < 16 && carry; b++) {
        unsigned sum = block[b] + (carry & 0xFF);
        block[b] = (unsigned char)sum;
        carry = (carry >> 8) + (sum >> 8);
    }
    return std::string((const char*)block, 16);
}

class EncryptionTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetLogForTest();
        // Needed for each test, since one of them leaves a different key in place.
        ASSERT_EQ(1, EngEncryptionInit(KEY));
        dir = MakeTempDir("encryption");
    }
    void TearDown() override { RemoveTree(dir); }

    std::string dir;
};

TEST_F(EncryptionTest, PasswordLengthsAreChecked) {
    struct Case {
        const char* password;
        char ok;
    };
    const Case cases[] = {
        {"a", 1},
        {"0123456789abcdef", 1},
        {"0123456789abcdefg", 0},
        {"", 0},
        {nullptr, 0},
    };
    for (const Case& c : cases) {
        ResetLogForTest();
        EXPECT_EQ(c.ok, EngEncryptionInit(c.password)) << (c.password ? c.password : "(null)");
        // The message must appear exactly when the password is refused. The log is reset for each
        // case so that an earlier refusal cannot satisfy this.
        EXPECT_EQ(!c.ok, LogContains("Invalid password"));
    }
    ASSERT_EQ(1, EngEncryptionInit(KEY));
}

TEST_F(EncryptionTest, BlocksRoundTripUnderFreshIvs) {
    const std::string data = "The quick brown fox jumps over the lazy dog, twice over: 0123456789";
    unsigned char* a = (unsigned char*)EngEncryptionEncrypt(data.data(), (EngUInt32)data.size());
    unsigned char* b = (unsigned char*)EngEncryptionEncrypt(data.data(), (EngUInt32)data.size());
    ASSERT_NE(nullptr, a);
    ASSERT_NE(nullptr, b);
    EXPECT_NE(0, memcmp(a, b, 16)) << "two blocks share an IV";
    // The encrypted bytes start after the 16 bytes of IV and must differ from the text.
    EXPECT_NE(0, memcmp(a + 16, data.data(), data.size()));
    for (unsigned char* block : {a, b}) {
        EngUInt32 len = 0;
        // Takes the length of the whole block, IV included, and returns a new buffer that the
        // caller frees. It leaves the block as it was, so the same block can go through the other
        // call below.
        char* plain = (char*)EngEncryptionDecryptData(block, (EngUInt32)data.size() + 16, &len);
        ASSERT_NE(nullptr, plain);
        EXPECT_EQ(data.size(), len);
        EXPECT_EQ(data, std::string(plain, len));
        EXPECT_EQ(0, plain[len]);
        EngFree(plain, 0, nullptr);
        // Takes the length of the data without the IV and works in place, moving the text to the
        // front of the block. That overwrites the IV, so this has to be the last use of the block.
        // The closing zero checked below fits in the 16 bytes gained.
        ASSERT_EQ(1, EngEncryptionDecrypt(block, (EngUInt32)data.size()));
        EXPECT_EQ(data, std::string((char*)block, data.size()));
        EXPECT_EQ(0, block[data.size()]);
        EngFree(block, 0, nullptr);
    }
}

TEST_F(EncryptionTest, IvsDoNotComeFromTheSharedRandomGenerator) {
    // IVs drawn from rand() would repeat after the same seed, and would shift the program's own draws.
    srand(1234);
    const int first_draw = rand();
    srand(1234);
    unsigned char* a = (unsigned char*)EngEncryptionEncrypt("same record", 11);
    // Had encrypting drawn from rand(), the next draw would no longer be the first number after
    // the seed.
    EXPECT_EQ(first_draw, rand()) << "encrypting consumed numbers of the shared generator";
    srand(1234);
    unsigned char* b = (unsigned char*)EngEncryptionEncrypt("same record", 11);
    ASSERT_NE(nullptr, a);
    ASSERT_NE(nullptr, b);
    EXPECT_NE(Hex(a, 16), Hex(b, 16)) << "the same seed gave the same IV";
    EngFree(a, 0, nullptr);
    EngFree(b, 0, nullptr);
}

TEST_F(EncryptionTest, RefusesMissingDataAndShortBlocks) {
    EXPECT_EQ(nullptr, EngEncryptionEncrypt(nullptr, 4));
    EXPECT_EQ(nullptr, EngEncryptionEncrypt("abc", 0));
    EXPECT_EQ(0, EngEncryptionDecrypt(nullptr, 4));
    // One byte less than an IV, so there cannot be a record in it.
    unsigned char block[15] = {};
    EXPECT_EQ(nullptr, EngEncryptionDecryptData(block, sizeof(block), nullptr));
    EXPECT_TRUE(LogContains("Invalid data"));
}

TEST_F(EncryptionTest, OpensslDecryptsWhatWasWritten) {
    std::string data;
    // 77 bytes make four whole blocks and 13 bytes over, so a partial last block is covered too.
    // The values run through high bytes and are not text.
    for (int i = 0; i < 77; i++) {
        data.push_back((char)(i * 37 + 5));
    }
    std::string path = dir + "/record.dat";
    ASSERT_EQ(1, EngEncryptionEncryptAndWriteToFile(path.c_str(), data.data(), (EngUInt32)data.size()));
    std::string file = ReadWholeFile(path);
    // The file grows by the IV alone; the partial block is not filled up.
    ASSERT_EQ(data.size() + 16, file.size());

    const unsigned char* iv = (const unsigned char*)file.data();
    std::string counters;
    // Runs for i from 0 to 4, giving 80 bytes of keystream for 77 of data. The last three go
    // unused.
    for (unsigned i = 0; i * 16 < data.size(); i++) {
        counters += CounterBlock(iv, i);
    }
    std::string key16(KEY);
    key16.resize(16, '\0');
    std::string keystream = OpensslEcb(dir, key16, counters);
    ASSERT_EQ(counters.size(), keystream.size()) << "openssl enc failed";
    std::string plain;
    for (size_t j = 0; j < data.size(); j++) {
        // CTR decrypts by XOR with the encrypted counters. The data starts at byte 16 of the file,
        // while the keystream starts at 0.
        plain.push_back((char)(file[16 + j] ^ keystream[j]));
    }
    EXPECT_EQ(data, plain);
}

TEST_F(EncryptionTest, CounterCarriesFromByteZeroUpward) {
    // An IV of 255, 0, 0, ...: the second block's counter is 0, 1, 0, ...
    unsigned char block[16 + 32] = {};
    block[0] = 255;
    // The 32 bytes after the IV are zero, and zero XOR keystream is the keystream itself. What
    // lands at the front of the block can therefore be compared directly with the encrypted
    // counters.
    ASSERT_EQ(1, EngEncryptionDecrypt(block, 32));
    std::string key16(KEY);
    key16.resize(16, '\0');
    unsigned char iv[16] = {255};
    std::string expected = OpensslEcb(dir, key16, CounterBlock(iv, 0) + CounterBlock(iv, 1));
    ASSERT_EQ(32u, expected.size()) << "openssl enc failed";
    EXPECT_EQ(0, CounterBlock(iv, 1)[0]);
    EXPECT_EQ(1, CounterBlock(iv, 1)[1]);
    EXPECT_EQ(Hex((const unsigned char*)expected.data(), 32), Hex(block, 32));
}

TEST_F(EncryptionTest, FiveByteRecordMakesATwentyOneByteFile) {
    std::string path = dir + "/five.dat";
    ASSERT_EQ(1, EngEncryptionEncryptAndWriteToFile(path.c_str(), "hello", 5));
    EXPECT_EQ(21u, EngFileGetFileSize(path.c_str(), 0));
    // The size given is that of the data alone; the check adds the 16 bytes of IV itself, so 5
    // matches the file of 21.
    EXPECT_EQ(1, EngEncryptionCheckEncryptedFileSizeOk(path.c_str(), 5));
    EXPECT_EQ(0, EngEncryptionCheckEncryptedFileSizeOk(path.c_str(), 6));

    char out[8] = "xxxxxxx";
    ASSERT_EQ(1, EngEncryptionReadFromFileAndDecrypt(path.c_str(), out, 5));
    // Exactly five bytes are written and no closing zero, so two of the x marks and the old
    // terminator are still there.
    EXPECT_EQ("helloxx", std::string(out));

    char six[6] = {'u', 'u', 'u', 'u', 'u', 'u'};
    EXPECT_EQ(0, EngEncryptionReadFromFileAndDecrypt(path.c_str(), six, 6));
    EXPECT_TRUE(LogContains("Bad size in file <" + path + ">"));
    // The size is checked before anything is written, so the caller's buffer keeps its old bytes
    // on refusal.
    EXPECT_EQ(std::string(6, 'u'), std::string(six, 6));
}

TEST_F(EncryptionTest, AFileOfAnyOtherLengthIsRefusedUntouched) {
    const std::string path = dir + "/five.dat";
    ASSERT_EQ(1, EngEncryptionEncryptAndWriteToFile(path.c_str(), "hello", 5));
    std::string whole;
    {
        // The braces close the stream before the loop below rewrites the same file.
        std::ifstream in(path, std::ios::binary);
        whole.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    ASSERT_EQ(21u, whole.size());
    const struct {
        const char* name;
        std::string bytes;
        char ok;
    } cases[] = {
        {"as written", whole, 1},
        {"one byte longer", whole + "x", 0},
        {"one byte shorter", whole.substr(0, 20), 0},
        {"the IV alone", whole.substr(0, 16), 0},
        {"empty", "", 0},
    };
    for (const auto& c : cases) {
        ResetLogForTest();
        {
            // Closing at the end of the braces flushes the bytes, so the calls below see the file
            // at its full length.
            std::ofstream out(path, std::ios::binary | std::ios::trunc);
            out << c.bytes;
        }
        // The u marks show whether a refused read touched the buffer.
        char got[5] = {'u', 'u', 'u', 'u', 'u'};
        EXPECT_EQ(c.ok, EngEncryptionCheckEncryptedFileSizeOk(path.c_str(), 5)) << c.name;
        EXPECT_EQ(c.ok, EngEncryptionReadFromFileAndDecrypt(path.c_str(), got, 5)) << c.name;
        EXPECT_EQ(c.ok ? "hello" : "uuuuu", std::string(got, 5)) << c.name;
        EXPECT_EQ(!c.ok, LogContains("Bad size in file <" + path + ">")) << c.name;
    }
}

TEST_F(EncryptionTest, RecordsFollowOneAnotherInAnOpenFile) {
    std::string path = dir + "/records.dat";
    {
        EngFile file;
        ASSERT_EQ(1, file.OpenForWriting(path.c_str(), 0));
        // Each call adds a complete record with an IV of its own. The file is closed by the end of
        // the braces before it is opened for reading.
        ASSERT_EQ(1, EngEncryptionEncryptAndWriteToOpenFile(&file, "first record", 12));
        ASSERT_EQ(1, EngEncryptionEncryptAndWriteToOpenFile(&file, "second", 6));
    }
    EngFile file;
    ASSERT_EQ(1, file.OpenForReading(path.c_str(), 0, 1));
    // The check takes the open file as one record. The two records fill 28 + 22 = 50 bytes, and 50
    // less one IV is 34, which is 12 + 16 + 6.
    EXPECT_EQ(1, EngEncryptionCheckOpenEncryptedFileSizeOk(&file, 12 + 16 + 6));
    char first[12];
    char second[6];
    // The file holds no lengths, so the reader must ask for the same sizes in the same order as
    // they were written.
    ASSERT_EQ(1, EngEncryptionReadFromOpenFileAndDecrypt(&file, first, 12));
    ASSERT_EQ(1, EngEncryptionReadFromOpenFileAndDecrypt(&file, second, 6));
    EXPECT_EQ("first record", std::string(first, 12));
    EXPECT_EQ("second", std::string(second, 6));
    // Both records have been used up, so a further read finds nothing and fails.
    EXPECT_EQ(0, EngEncryptionReadFromOpenFileAndDecrypt(&file, second, 6));
}

TEST_F(EncryptionTest, WrongKeyGivesOtherBytesOfTheSameLength) {
    std::string path = dir + "/key.dat";
    ASSERT_EQ(1, EngEncryptionEncryptAndWriteToFile(path.c_str(), "secret data", 11));
    ASSERT_EQ(1, EngEncryptionInit("another key"));
    char out[11];
    // A success here means that the file had the right length and was read, not that the key was
    // right: CTR gives some bytes under any key. A caller who needs to tell must check the
    // content.
    ASSERT_EQ(1, EngEncryptionReadFromFileAndDecrypt(path.c_str(), out, 11));
    EXPECT_NE("secret data", std::string(out, 11));
}

TEST(Digests, MatchTheStandardVectors) {
    unsigned char sha[ENG_SHA256_SIZE];
    unsigned char md5[ENG_MD5_SIZE];
    ASSERT_EQ(1, EngEncryptionGetSha256("abc", 3, sha));
    EXPECT_EQ("ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad", Hex(sha, sizeof(sha)));
    // Null is accepted when the length is 0 and gives the digest of empty input.
    ASSERT_EQ(1, EngEncryptionGetSha256(nullptr, 0, sha));
    EXPECT_EQ("e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855", Hex(sha, sizeof(sha)));
    ASSERT_EQ(1, EngEncryptionGetMd5("abc", 3, md5));
    EXPECT_EQ("900150983cd24fb0d6963f7d28e17f72", Hex(md5, sizeof(md5)));
    // Null with a length of 3 promises bytes that are not there, so it is refused.
    EXPECT_EQ(0, EngEncryptionGetMd5(nullptr, 3, md5));
}

}  // namespace
