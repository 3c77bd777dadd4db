// LZHUF coding and decoding. The decoder takes bytes from its input only as it needs bits, so it
// knows exactly where the body ends, and it reports a body that runs out instead of inventing bits.
#include "compress/lzhuf_coder.hpp"

namespace kiv {

// ---- dictionary: one binary search tree of ring positions per first byte ----

void TLzhufCoder::InitTree() {
  for (int i = N + 1; i <= N + 256; ++i) rson_[i] = kNil;
  for (int i = 0; i < N; ++i) dad_[i] = kNil;
}

void TLzhufCoder::InsertNode(int r) {
  int cmp = 1;
  const Byte* key = &text_[r];
  int p = N + 1 + key[0];
  rson_[r] = lson_[r] = kNil;
  matchLength_ = 0;
  for (;;) {
    if (cmp >= 0) {
      if (rson_[p] != kNil) {
        p = rson_[p];
      } else {
        rson_[p] = static_cast<std::int16_t>(r);
        dad_[r] = static_cast<std::int16_t>(p);
        return;
      }
    } else {
      if (lson_[p] != kNil) {
        p = lson_[p];
      } else {
        lson_[p] = static_cast<std::int16_t>(r);
        dad_[r] = static_cast<std::int16_t>(p);
        return;
      }
    }
    int i = 1;
    for (; i < F; ++i) {
      cmp = static_cast<int>(key[i]) - static_cast<int>(text_[p + i]);
      if (cmp != 0) break;
    }
    if (i > kThreshold) {
      const int distance = ((r - p) & (N - 1)) - 1;
      if (i > matchLength_) {
        matchPosition_ = distance;
        matchLength_ = i;
        if (matchLength_ >= F) break;
      } else if (i == matchLength_ && distance < matchPosition_) {
        matchPosition_ = distance;  // among equal lengths the nearer one
      }
    }
  }
  // A full-length match: the new position takes the old node's place in the tree.
  dad_[r] = dad_[p];
  lson_[r] = lson_[p];
  rson_[r] = rson_[p];
  dad_[lson_[p]] = static_cast<std::int16_t>(r);
  dad_[rson_[p]] = static_cast<std::int16_t>(r);
  if (rson_[dad_[p]] == p)
    rson_[dad_[p]] = static_cast<std::int16_t>(r);
  else
    lson_[dad_[p]] = static_cast<std::int16_t>(r);
  dad_[p] = kNil;
}

void TLzhufCoder::DeleteNode(int p) {
  if (dad_[p] == kNil) return;  // not in the tree
  int q;
  if (rson_[p] == kNil) {
    q = lson_[p];
  } else if (lson_[p] == kNil) {
    q = rson_[p];
  } else {
    q = lson_[p];
    if (rson_[q] != kNil) {
      do {
        q = rson_[q];
      } while (rson_[q] != kNil);
      rson_[dad_[q]] = lson_[q];
      dad_[lson_[q]] = dad_[q];
      lson_[q] = lson_[p];
      dad_[lson_[p]] = static_cast<std::int16_t>(q);
    }
    rson_[q] = rson_[p];
    dad_[rson_[p]] = static_cast<std::int16_t>(q);
  }
  dad_[q] = dad_[p];
  if (rson_[dad_[p]] == p)
    rson_[dad_[p]] = static_cast<std::int16_t>(q);
  else
    lson_[dad_[p]] = static_cast<std::int16_t>(q);
  dad_[p] = kNil;
}

// ---- adaptive Huffman tree ----

void TLzhufCoder::StartHuff() {
  for (int i = 0; i < kChars; ++i) {
    freq_[i] = 1;
    son_[i] = static_cast<std::int16_t>(i + T);
    prnt_[i + T] = static_cast<std::int16_t>(i);
  }
  for (int i = 0, j = kChars; j <= R; i += 2, ++j) {
    freq_[j] = static_cast<std::uint16_t>(freq_[i] + freq_[i + 1]);
    son_[j] = static_cast<std::int16_t>(i);
    prnt_[i] = prnt_[i + 1] = static_cast<std::int16_t>(j);
  }
  freq_[T] = 0xFFFF;
  prnt_[R] = 0;
}

void TLzhufCoder::Reconstruct() {
  // Gather the leaves in the first half of the table, halving their counts (rounding up).
  int j = 0;
  for (int i = 0; i < T; ++i) {
    if (son_[i] >= T) {
      freq_[j] = static_cast<std::uint16_t>((freq_[i] + 1) / 2);
      son_[j] = son_[i];
      ++j;
    }
  }
  // Join the two lowest nodes in turn, keeping the table sorted by count.
  for (int i = 0, jj = kChars; jj < T; i += 2, ++jj) {
    const unsigned f = static_cast<unsigned>(freq_[i]) + freq_[i + 1];
    freq_[jj] = static_cast<std::uint16_t>(f);
    int k = jj - 1;
    while (f < freq_[k]) --k;
    ++k;
    for (int m = jj; m > k; --m) {
      freq_[m] = freq_[m - 1];
      son_[m] = son_[m - 1];
    }
    freq_[k] = static_cast<std::uint16_t>(f);
    son_[k] = static_cast<std::int16_t>(i);
  }
  for (int i = 0; i < T; ++i) {
    const int k = son_[i];
    if (k >= T) {
      prnt_[k] = static_cast<std::int16_t>(i);
    } else {
      prnt_[k] = prnt_[k + 1] = static_cast<std::int16_t>(i);
    }
  }
}

void TLzhufCoder::Update(int c) {
  if (freq_[R] == kMaxFreq) Reconstruct();
  c = prnt_[c + T];
  do {
    const unsigned k = ++freq_[c];
    // Keep the counts in order: swap the node with the last one of a lower count.
    int l = c + 1;
    if (k > freq_[l]) {
      while (k > freq_[++l]) {
      }
      --l;
      freq_[c] = freq_[l];
      freq_[l] = static_cast<std::uint16_t>(k);

      const int i = son_[c];
      prnt_[i] = static_cast<std::int16_t>(l);
      if (i < T) prnt_[i + 1] = static_cast<std::int16_t>(l);

      const int jj = son_[l];
      son_[l] = static_cast<std::int16_t>(i);
      prnt_[jj] = static_cast<std::int16_t>(c);
      if (jj < T) prnt_[jj + 1] = static_cast<std::int16_t>(c);
      son_[c] = static_cast<std::int16_t>(jj);

      c = l;
    }
    c = prnt_[c];
  } while (c != 0);
}

void TLzhufCoder::EncodeChar(int c) {
  // Walk from the leaf up; an odd node is the second child, a 1 bit. The tree keeps the sibling
  // property and the root's count stays at most 0x8000, which bounds the depth far below 56.
  std::uint64_t code = 0;
  int length = 0;
  int k = prnt_[c + T];
  do {
    code |= static_cast<std::uint64_t>(k & 1) << length;
    ++length;
    k = prnt_[k];
  } while (k != R);
  PutBits(length, code);
  Update(c);
}

void TLzhufCoder::EncodePosition(unsigned c) {
  const unsigned upper = c >> 6;
  const auto& pc = lzhuf::kPositionCodes;
  PutBits(pc.Len[upper], static_cast<std::uint64_t>(pc.Code[upper]) >> (8 - pc.Len[upper]));
  PutBits(6, c & 0x3F);
}

int TLzhufCoder::DecodeChar() {
  int c = son_[R];
  while (c < T) {
    c += GetBit();
    c = son_[c];
  }
  c -= T;
  Update(c);
  return c;
}

int TLzhufCoder::DecodePosition() {
  unsigned i = 0;
  for (int k = 0; k < 8; ++k) i = (i << 1) | static_cast<unsigned>(GetBit());
  const auto& pc = lzhuf::kPositionCodes;
  const unsigned upper = pc.DecodeCode[i];
  // Eight bits are in; the code took DecodeLen of them, so 6 - (8 - len) low bits are still due.
  for (int j = pc.DecodeLen[i] - 2; j > 0; --j) i = (i << 1) | static_cast<unsigned>(GetBit());
  return static_cast<int>((upper << 6) | (i & 0x3F));
}

// ---- buffered I/O ----

bool TLzhufCoder::Refill() {
  const std::int32_t got = io_.ReadInput(in_, kBufferSize);
  inPos_ = 0;
  inCount_ = got > 0 ? got : 0;
  fetched_ += inCount_;
  if (got < kBufferSize) inEnded_ = true;
  return inCount_ > 0;
}

void TLzhufCoder::PutBits(int count, std::uint64_t code) {
  putBuf_ = (putBuf_ << count) | code;
  putLen_ += count;
  while (putLen_ >= 8) {
    putLen_ -= 8;
    PutByte(static_cast<Byte>(putBuf_ >> putLen_));
  }
  putBuf_ &= (std::uint64_t{1} << putLen_) - 1;
}

void TLzhufCoder::FlushBits() {
  // The last partial byte is padded with zero bits.
  if (putLen_ > 0) PutByte(static_cast<Byte>(putBuf_ << (8 - putLen_)));
  putBuf_ = 0;
  putLen_ = 0;
}

void TLzhufCoder::FlushOutput() {
  if (outCount_ == 0) return;
  io_.WriteOutput(out_, outCount_);
  written_ += outCount_;
  outCount_ = 0;
}

// ---- the two directions ----

std::int64_t TLzhufCoder::Encode() {
  StartHuff();
  InitTree();
  text_.fill(0);
  int s = 0;
  int r = N - F;
  for (int i = s; i < r; ++i) text_[i] = ' ';
  int len = 0;
  Byte c = 0;
  while (len < F && NextInputByte(c)) text_[r + len++] = c;
  if (len == 0) return 0;  // nothing to code: the body stays empty
  for (int i = 1; i <= F; ++i) InsertNode(r - i);
  InsertNode(r);
  do {
    if (matchLength_ > len) matchLength_ = len;
    if (matchLength_ <= kThreshold) {
      matchLength_ = 1;
      EncodeChar(text_[r]);
    } else {
      EncodeChar(255 - kThreshold + matchLength_);
      EncodePosition(static_cast<unsigned>(matchPosition_));
    }
    const int lastMatchLength = matchLength_;
    int i = 0;
    for (; i < lastMatchLength && NextInputByte(c); ++i) {
      DeleteNode(s);
      text_[s] = c;
      if (s < F - 1) text_[s + N] = c;  // mirror, so that keys never wrap
      s = (s + 1) & (N - 1);
      r = (r + 1) & (N - 1);
      InsertNode(r);
    }
    while (i++ < lastMatchLength) {
      DeleteNode(s);
      s = (s + 1) & (N - 1);
      r = (r + 1) & (N - 1);
      if (--len) InsertNode(r);
    }
  } while (len > 0);
  FlushBits();
  FlushOutput();
  return consumed_;
}

TLzhufCoder::TDecodeResult TLzhufCoder::Decode(std::int64_t size) {
  StartHuff();
  text_.fill(0);
  for (int i = 0; i < N - F; ++i) text_[i] = ' ';
  int r = N - F;
  std::int64_t count = 0;
  TDecodeResult result = ldOk;
  while (count < size) {
    const int c = DecodeChar();
    if (inputShort_) {
      result = ldInputEnded;
      break;
    }
    if (c < 256) {
      PutByte(static_cast<Byte>(c));
      text_[r] = static_cast<Byte>(c);
      r = (r + 1) & (N - 1);
      ++count;
      continue;
    }
    const int position = DecodePosition();
    if (inputShort_) {
      result = ldInputEnded;
      break;
    }
    const int from = (r - position - 1) & (N - 1);
    const int length = c - 255 + kThreshold;
    if (length > size - count) {
      result = ldOverrun;
      break;
    }
    for (int k = 0; k < length; ++k) {
      const Byte b = text_[(from + k) & (N - 1)];
      PutByte(b);
      text_[r] = b;
      r = (r + 1) & (N - 1);
    }
    count += length;
  }
  FlushOutput();
  return result;
}

}  // namespace kiv
