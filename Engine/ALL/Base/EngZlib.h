// EngZlib.h: zlib streams of whole buffers, and the codings built on them: Base64, Blowfish and the request coding.
#pragma once

#include "EngBase64.h"
#include "EngTypes.h"

// Every function returning a buffer gives a new one that the caller releases with EngFree; it ends in a zero
// byte that the reported size does not count. Every inflate takes max_out: the largest result the caller
// accepts; a longer one fails (besides the fixed limit of 100 times the input).

// A program built with the system's zlib as its own (the servers) takes any 1.x without the note that it differs
// from 1.2.5: the note speaks of the game's stored formats and would only mislead a server's operator.
void EngZlibTakeSystemVersion();

// Deflates in into out; io_size gives out's capacity and receives the stream's length. A negative level is 9.
char EngZlibDeflateData(const void* in, EngUInt32 in_size, void* out, EngUInt32* io_size, int level);
char* EngZlibInflateData(const void* in, EngUInt32 in_size, EngUInt32* out_size, EngUInt32 max_out);

// Deflates size bytes at level 9 into a new buffer of capacity bytes and a zero; stream_len receives the
// stream's length. A failure is logged under signature as "Could not delfate data.".
char* EngZlibDeflateIntoNewBuffer(const char* signature, const void* data, EngUInt32 size, EngUInt32 capacity,
                                  EngUInt32* stream_len);
char* EngZlibCompressData(const void* data, EngUInt32 size, EngUInt32* out_size, char flag);
char* EngZlibUncompressData(const void* data, EngUInt32 size, EngUInt32* out_size, EngUInt32 max_out);
// The same without the ratio limit, for files of many like records that deflate far better than 100 to 1: max_out
// alone bounds the result, and must be a real cap (not 0xFFFFFFFF).
char* EngZlibUncompressDataUpTo(const void* data, EngUInt32 size, EngUInt32* out_size, EngUInt32 max_out);

// Blowfish (ECB, whole 8-byte blocks) on a copy of the data.
char* EngZlibEncryptData(const char* key, const void* data, EngUInt32 size);
char* EngZlibDecryptData(const char* key, const void* data, EngUInt32 size);
char* EngZlibEncryptAndCompressData(const char* key, const void* data, EngUInt32 size, EngUInt32* out_size);
char* EngZlibUncompressDataAndDecrpytIt(const char* key, const void* data, EngUInt32 size, EngUInt32* out_size,
                                        EngUInt32 max_out);

// The request coding: Blowfish, deflate, then URL-friendly Base64; and its reverse.
char* EngZlibEncryptCompressAndEncodeToBase64Data(const char* key, const void* data, EngUInt32 size, char flag);
char* EngZlibDecodeDataFromBase64UncompressItAndDecrpytIt(const char* key, const char* text, EngUInt32* out_size,
                                                          EngUInt32 max_out);

char* EngZlibCompressAndEncodeToBase64Data(const void* data, EngUInt32 size, char flag);
char* EngZlibDecodeDataFromBase64AndUncompressIt(const char* data, EngUInt32 size, EngUInt32* out_size,
                                                 EngUInt32 max_out);

// URL-friendly Base64 of data, and its reverse.
char* EngZlibEncodeDataToBase64(const void* data, EngUInt32 size);
char* EngZlibGetBase64StringForData(const void* data, EngUInt32 size);
char* EngZlibGetBase64StringForString(const char* string);
char* EngZlibDecodeDataFromBase64(const char* data, EngUInt32 size, EngUInt32* out_size);
