#include "platform/crypto/Gzip.h"

#include <zlib.h>

#include <algorithm>
#include <ctime>
#include <limits>
#include <stdexcept>

namespace platform::crypto {
namespace {

constexpr std::uint8_t kFText = 0x01, kFHcrc = 0x02, kFExtra = 0x04, kFName = 0x08,
                       kFComment = 0x10;

void PutLe32(Bytes& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

std::uint32_t GetLe32(std::span<const std::uint8_t> in, std::size_t at) {
  std::uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = (v << 8) | in[at + i];
  return v;
}

std::uint32_t Crc32(std::span<const std::uint8_t> data) {
  uLong crc = crc32(0L, Z_NULL, 0);
  std::size_t at = 0;
  while (at < data.size()) {
    const uInt chunk = static_cast<uInt>(std::min<std::size_t>(data.size() - at, 1u << 30));
    crc = crc32(crc, data.data() + at, chunk);
    at += chunk;
  }
  return static_cast<std::uint32_t>(crc);
}

GzipResult Fail(std::string why) { return GzipResult{std::nullopt, std::move(why)}; }

}  // namespace

std::int32_t LocalWallClockSeconds() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return static_cast<std::int32_t>(static_cast<std::int64_t>(now) + local.tm_gmtoff);
}

Bytes GzipCompress(std::span<const std::uint8_t> data, const GzipOptions& options) {
  if (options.comment.find('\0') != std::string::npos)
    throw std::invalid_argument("gzip comment holds a NUL");
  Bytes out{0x1F, 0x8B, 8, kFComment};
  PutLe32(out, static_cast<std::uint32_t>(options.mtime));
  out.push_back(0);     // XFL
  out.push_back(0xFF);  // OS: unknown
  out.insert(out.end(), options.comment.begin(), options.comment.end());
  out.push_back(0);

  z_stream zs{};
  if (deflateInit2(&zs, 9, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
    throw std::runtime_error("deflateInit2 failed");
  }
  Bytes buffer(std::max<std::size_t>(options.bufferSize, 64));
  std::size_t at = 0;
  int status = Z_OK;
  do {
    const std::size_t chunk =
        std::min<std::size_t>(data.size() - at, std::numeric_limits<uInt>::max());
    zs.next_in = const_cast<Bytef*>(data.data() + at);
    zs.avail_in = static_cast<uInt>(chunk);
    const bool finish = at + chunk == data.size();
    do {
      zs.next_out = buffer.data();
      zs.avail_out = static_cast<uInt>(buffer.size());
      status = deflate(&zs, finish ? Z_FINISH : Z_NO_FLUSH);
      if (status == Z_STREAM_ERROR) {
        deflateEnd(&zs);
        throw std::runtime_error("deflate failed");
      }
      out.insert(out.end(), buffer.begin(), buffer.begin() + (buffer.size() - zs.avail_out));
    } while (zs.avail_out == 0);
    at += chunk;
  } while (status != Z_STREAM_END);
  deflateEnd(&zs);

  PutLe32(out, Crc32(data));
  PutLe32(out, static_cast<std::uint32_t>(data.size()));
  return out;
}

GzipResult GzipDecompress(std::span<const std::uint8_t> member, std::size_t maxOutput) {
  if (member.size() < 18) return Fail("shorter than a gzip header and trailer");
  if (member[0] != 0x1F || member[1] != 0x8B) return Fail("not gzip data (bad magic)");
  if (member[2] != 8) return Fail("unknown compression method");
  const std::uint8_t flags = member[3];
  if (flags & 0xE0) return Fail("reserved header flags set");
  std::size_t at = 10;
  const std::size_t trailerAt = member.size() - 8;
  if (flags & kFExtra) {
    if (at + 2 > trailerAt) return Fail("truncated extra field");
    const std::size_t length = member[at] | (member[at + 1] << 8);
    at += 2;
    if (length > trailerAt - at) return Fail("truncated extra field");
    at += length;
  }
  for (const std::uint8_t flag : {kFName, kFComment}) {
    if (!(flags & flag)) continue;
    while (at < trailerAt && member[at] != 0) ++at;
    if (at >= trailerAt) return Fail("unterminated header text");
    ++at;
  }
  if (flags & kFHcrc) {
    if (at + 2 > trailerAt) return Fail("truncated header CRC");
    at += 2;
  }
  (void)kFText;

  z_stream zs{};
  if (inflateInit2(&zs, -15) != Z_OK) return Fail("inflateInit2 failed");
  Bytes out;
  Bytes buffer(4096);
  zs.next_in = const_cast<Bytef*>(member.data() + at);
  zs.avail_in =
      static_cast<uInt>(std::min<std::size_t>(trailerAt - at, std::numeric_limits<uInt>::max()));
  int status = Z_OK;
  while (status != Z_STREAM_END) {
    zs.next_out = buffer.data();
    zs.avail_out = static_cast<uInt>(buffer.size());
    status = inflate(&zs, Z_NO_FLUSH);
    if (status != Z_OK && status != Z_STREAM_END) {
      inflateEnd(&zs);
      return Fail(status == Z_BUF_ERROR ? "truncated deflate data" : "damaged deflate data");
    }
    const std::size_t produced = buffer.size() - zs.avail_out;
    if (out.size() + produced > maxOutput) {
      inflateEnd(&zs);
      return Fail("decompressed data is larger than allowed");
    }
    out.insert(out.end(), buffer.begin(), buffer.begin() + produced);
  }
  const std::size_t consumed = static_cast<std::size_t>(zs.next_in - member.data());
  inflateEnd(&zs);
  if (consumed != trailerAt) return Fail("data between the deflate stream and the trailer");
  if (GetLe32(member, trailerAt) != Crc32(out)) return Fail("CRC-32 mismatch");
  if (GetLe32(member, trailerAt + 4) != static_cast<std::uint32_t>(out.size()))
    return Fail("ISIZE mismatch");
  return GzipResult{std::move(out), {}};
}

}  // namespace platform::crypto
