/*
 * Turns the raw bytes of a sensor record into a SensorRecord and its readings into text.
 * SdrParseRecord checks the lengths, then picks fields by record type and decodes the ID string;
 * only full records get conversion factors. From the result, SdrSensorName makes the name of each
 * sharing sensor, SdrConvert applies the factors to a raw byte, and SdrValueText and SdrUnitText
 * give number and unit as separate strings for the caller to join.
 */
#include "sel/sdr_record.h"

#include <charconv>
#include <cmath>

#include "base/byte_order.h"
#include "base/clean_text.h"
#include "base/cp437.h"
#include "base/wide_format.h"
#include "res/string_ids.h"
#include "res/string_table.h"

namespace {

constexpr size_t kHeader = 5;
// Where each record type's fields end: the byte of the ID string's
// type/length code.
constexpr size_t kFullIdCode = 47;
constexpr size_t kCompactIdCode = 31;
constexpr size_t kEventOnlyIdCode = 16;

enum class IdEncoding : uint8_t { Unicode = 0, BcdPlus = 1, Ascii6 = 2, Latin1 = 3 };

// The code page 437 byte of a Latin-1 character, '?' where the page has
// none.
char16_t Cp437FromLatin1(uint8_t c) {
  if (c < 0x80) return c;
  // Searches the upper half of the page backwards through its Unicode table: the degree sign 0xB0
  // comes out as 0xF8.
  for (int b = 0x80; b < 0x100; ++b)
    if (Cp437ToUnicode(static_cast<uint8_t>(b)) == c) return static_cast<char16_t>(b);
  return u'?';
}

// The top two bits of the type/length code choose the encoding. Trailing blanks and zeros, which
// pad short names, are trimmed before control characters are replaced.
std::u16string DecodeIdString(uint8_t code, const uint8_t* bytes, size_t length) {
  std::u16string out;
  switch (static_cast<IdEncoding>(code >> 6)) {
    case IdEncoding::BcdPlus: {
      static constexpr char kBcd[] = "0123456789 -.:,_";
      for (size_t i = 0; i < length; ++i) {
        // The low nibble is the earlier character: byte 0x21 gives "12".
        out.push_back(static_cast<char16_t>(kBcd[bytes[i] & 0x0F]));
        out.push_back(static_cast<char16_t>(kBcd[bytes[i] >> 4]));
      }
      break;
    }
    case IdEncoding::Ascii6: {
      // Four 6-bit characters in three bytes, from the lowest bit up.
      const size_t chars = length * 8 / 6;
      for (size_t k = 0; k < chars; ++k) {
        const size_t bit = k * 6;
        unsigned v = bytes[bit / 8] >> (bit % 8);
        // A character that starts above bit 2 of its byte continues in the next one. For k = 1,
        // bit is 6: two bits come from byte 0 and the rest from byte 1 shifted left by 2; the mask
        // below drops the surplus.
        if (bit % 8 > 2 && bit / 8 + 1 < length) v |= bytes[bit / 8 + 1] << (8 - bit % 8);
        out.push_back(static_cast<char16_t>(0x20 + (v & 0x3F)));
      }
      break;
    }
    case IdEncoding::Unicode:  // read as 8-bit text, as BMCs that set it use it
    case IdEncoding::Latin1:
      for (size_t i = 0; i < length && bytes[i] != 0; ++i) out.push_back(Cp437FromLatin1(bytes[i]));
      break;
  }
  while (!out.empty() && (out.back() == u' ' || out.back() == 0)) out.pop_back();
  CleanControls(&out);
  return out;
}

// 10^k for the 4-bit exponents -8..7.
double PowerOfTen(int8_t k) {
  static constexpr double kPowers[16] = {1e-8, 1e-7, 1e-6, 1e-5, 1e-4, 1e-3, 1e-2, 1e-1,
                                         1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7};
  return k >= -8 && k <= 7 ? kPowers[k + 8] : std::pow(10.0, k);
}

// Joins the low byte with the top two bits of the other byte and extends the sign from bit 9: 0xFF
// and 0xC0 make 0x3FF, which is -1. The other six bits of the second byte are ignored.
int16_t TenBit(uint8_t low, uint8_t high2) {
  int v = low | ((high2 >> 6) << 8);
  return static_cast<int16_t>(v & 0x200 ? v - 0x400 : v);
}
// Values 8 to 15 stand for -8 to -1, so 0x0F gives -1.
int8_t FourBit(uint8_t nibble) { return static_cast<int8_t>(nibble & 0x08 ? nibble - 16 : nibble); }

// Names of a list string ('|' between two) by position.
std::u16string ListItem(uint32_t stringNumber, size_t index) {
  std::u16string_view list = Str(stringNumber);
  for (size_t i = 0; i < index; ++i) {
    const size_t bar = list.find(u'|');
    // A list with too few items gives an empty string instead of its last item.
    if (bar == std::u16string_view::npos) return {};
    list.remove_prefix(bar + 1);
  }
  return std::u16string(list.substr(0, list.find(u'|')));
}

std::u16string UnitName(uint8_t code) {
  static constexpr uint32_t kLists[] = {S::SdrUnits0, S::SdrUnits24, S::SdrUnits48, S::SdrUnits72};
  constexpr uint8_t kPerList = 24;
  constexpr uint8_t kLastUnit = 92;
  // Keeps the list index within kLists. Code 50 is list 2, item 2; the last code, 92, is list 3,
  // item 20.
  if (code > kLastUnit) return {};
  return ListItem(kLists[code / kPerList], code % kPerList);
}

std::u16string Format(uint32_t stringNumber, const std::u16string& a, const std::u16string& b) {
  char16_t buffer[256];
  WideFormat(buffer, 256, Str(stringNumber), a.c_str(), b.c_str());
  return buffer;
}

}  // namespace

bool SdrParseRecord(const uint8_t* bytes, size_t size, SensorRecord* out) {
  // The header's size is tested first because bytes[4] lies in it. Bytes beyond the length the
  // header states are then ignored.
  if (size < kHeader || size < kHeader + bytes[4]) return false;
  size = kHeader + bytes[4];
  SensorRecord r;
  r.recordId = Le16(bytes);
  r.recordType = bytes[3];
  size_t idCode = 0;
  switch (r.recordType) {
    case kSdrFullSensor: idCode = kFullIdCode; break;
    case kSdrCompactSensor: idCode = kCompactIdCode; break;
    case kSdrEventOnly: idCode = kEventOnlyIdCode; break;
    default: return false;
  }
  // This one test covers the fixed fields too: every byte read below lies before the ID code of
  // its record type, such as byte 29 against 47 in a full record.
  if (size <= idCode) return false;
  r.ownerId = bytes[5];
  r.channel = bytes[6] >> 4;
  r.lun = bytes[6] & 0x03;
  r.sensorNumber = bytes[7];
  r.entityId = bytes[8];
  r.entityInstance = bytes[9];
  if (r.recordType == kSdrEventOnly) {
    r.sensorType = bytes[10];
    r.readingType = bytes[11];
  } else {
    r.sensorType = bytes[12];
    r.readingType = bytes[13];
  }
  if (r.recordType != kSdrFullSensor) {
    const size_t share = r.recordType == kSdrCompactSensor ? 23 : 12;
    r.shareCount = bytes[share] & 0x0F;
    // A count of zero is taken as one sensor, so that a directory built from the record still gets
    // an entry.
    if (r.shareCount == 0) r.shareCount = 1;
    // For a share byte of 0x13, the low nibble gives three sensors and bits 5:4 give 1, the
    // alphabetic modifier.
    r.alphaModifier = ((bytes[share] >> 4) & 0x03) == 0x01;
    r.entityIncrements = (bytes[share + 1] & 0x80) != 0;
    r.modifierOffset = bytes[share + 1] & 0x7F;
  } else {
    SensorConversion& c = r.conversion;
    c.units1 = bytes[20];
    c.format = static_cast<AnalogFormat>(bytes[20] >> 6);
    c.baseUnit = bytes[21];
    c.modifierUnit = bytes[22];
    c.linearization = bytes[23] & 0x7F;
    c.m = TenBit(bytes[24], bytes[25]);
    c.b = TenBit(bytes[26], bytes[27]);
    c.k2 = FourBit(bytes[29] >> 4);
    c.k1 = FourBit(bytes[29] & 0x0F);
    r.hasConversion = true;
  }
  const uint8_t code = bytes[idCode];
  const size_t length = code & 0x1F;
  // The low five bits can say up to 31, so the length is held to the maximum and to the end of the
  // record before any byte of the string is read. *out is written only after this last check.
  if (length > kSdrIdStringMax || idCode + 1 + length > size) return false;
  r.idString = DecodeIdString(code, bytes + idCode + 1, length);
  *out = std::move(r);
  return true;
}

std::u16string SdrSensorName(const SensorRecord& record, uint8_t index) {
  // A record for a single sensor ignores its modifier offset, and one without an ID string stays
  // nameless rather than becoming a bare number.
  if (record.shareCount <= 1 || record.idString.empty()) return record.idString;
  const unsigned n = record.modifierOffset + index;
  // The modifier follows the ID string after a blank ("DIMM 3"), as freeipmi
  // shows it.
  std::u16string name = record.idString + u' ';
  if (record.alphaModifier) {
    // A..Z, then AA..ZZ.
    if (n >= 26) name.push_back(static_cast<char16_t>(u'A' + n / 26 - 1));
    name.push_back(static_cast<char16_t>(u'A' + n % 26));
  } else {
    for (char c : std::to_string(n)) name.push_back(static_cast<char16_t>(c));
  }
  return name;
}

bool SdrConvertible(const SensorConversion& c) {
  return c.format != AnalogFormat::None && c.linearization <= static_cast<uint8_t>(Linearization::CubeRoot);
}

// Reads the raw byte in the record's number format, applies the factors, then the linearisation.
// With M = 2, B = 3, K1 = 1, K2 = -1 and an unsigned raw 50, v is (100 + 30) * 0.1 = 13.
std::optional<double> SdrConvert(const SensorConversion& c, uint8_t raw) {
  if (!SdrConvertible(c)) return std::nullopt;
  double x = raw;
  switch (c.format) {
    // The two signed formats differ by one for negative bytes: 0xFE is -1 here and -2 in two's
    // complement.
    case AnalogFormat::OnesComplement: x = raw & 0x80 ? -static_cast<double>(~raw & 0x7F) : raw; break;
    case AnalogFormat::TwosComplement: x = static_cast<int8_t>(raw); break;
    default: break;
  }
  const double v = (c.m * x + c.b * PowerOfTen(c.k1)) * PowerOfTen(c.k2);
  double y = v;
  switch (static_cast<Linearization>(c.linearization)) {
    case Linearization::Linear: break;
    case Linearization::Ln: y = v > 0 ? std::log(v) : NAN; break;
    case Linearization::Log10: y = v > 0 ? std::log10(v) : NAN; break;
    case Linearization::Log2: y = v > 0 ? std::log2(v) : NAN; break;
    case Linearization::Exp: y = std::exp(v); break;
    case Linearization::Exp10: y = std::pow(10.0, v); break;
    case Linearization::Exp2: y = std::exp2(v); break;
    case Linearization::Inverse: y = v != 0 ? 1.0 / v : NAN; break;
    case Linearization::Square: y = v * v; break;
    case Linearization::Cube: y = v * v * v; break;
    case Linearization::Sqrt: y = v >= 0 ? std::sqrt(v) : NAN; break;
    case Linearization::CubeRoot: y = std::cbrt(v); break;
  }
  // Catches the NAN set above for arguments outside a function's domain, and results too large for
  // a double, as from Exp.
  if (!std::isfinite(y)) return std::nullopt;
  return y;
}

std::u16string SdrValueText(double value) {
  char text[64];
  const double rounded = std::round(value * 100.0) / 100.0;
  // Wholeness is judged after rounding to two decimals, so 41.999 shows as "42" while 3.456 shows
  // as "3.46".
  const bool whole = rounded == std::floor(rounded) && std::fabs(rounded) < 1e15;
  auto [end, ec] = whole ? std::to_chars(text, text + sizeof text, rounded, std::chars_format::fixed, 0)
                         : std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 2);
  // Reached when a huge value needs more than the 64 characters of the buffer.
  if (ec != std::errc()) return u"?";
  std::u16string out;
  for (const char* p = text; p < end; ++p) out.push_back(static_cast<char16_t>(*p));
  // A small negative such as -0.001 rounds to minus zero, which would print as "-0".
  if (out.size() == 2 && out[0] == u'-' && out[1] == u'0') out.erase(0, 1);
  return out;
}

std::u16string SdrUnitText(const SensorConversion& c) {
  std::u16string base = c.baseUnit == 0 ? std::u16string() : UnitName(c.baseUnit);
  if (c.units1 & 0x01) base = base.empty() ? Str(S::SdrUnitPercent) : Format(S::SdrValueWithUnit, Str(S::SdrUnitPercent), base);
  const std::u16string modifier = c.modifierUnit == 0 ? std::u16string() : UnitName(c.modifierUnit);
  // Bits 2:1 say how the modifier joins the base unit and bits 5:3 give the rate. With units1 at
  // 0x1A, use is 1 (per modifier) and rate is 3, the third item of the rate list.
  const uint8_t use = (c.units1 >> 1) & 0x03;
  if (!base.empty() && !modifier.empty() && use == 1) base = Format(S::SdrUnitPerModifier, base, modifier);
  if (!base.empty() && !modifier.empty() && use == 2) base = Format(S::SdrUnitTimesModifier, base, modifier);
  const uint8_t rate = (c.units1 >> 3) & 0x07;
  if (!base.empty() && rate >= 1 && rate <= 6) base += ListItem(S::SdrRateUnits, rate - 1);
  return base;
}
