/*
 * Checks the JSON form of a SEL at three levels: single time stamps, single strings, and the whole
 * output of WriteSelJson. Record and Row build a raw record and the decoded row that belongs to
 * it; a test puts the rows in a SelLog and may pass the raw records as a chain. Lines then runs
 * the writer and cuts its output at the newlines: a summary first, then one line a record. The
 * last test gives the writer a sink that refuses.
 */
#include "sel/sel_json.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A time that is no calendar time gives a bare null, without quotes. 0x20000000 still falls under
// that, and one second more gives a date.
TEST(SelJson, TimeStamps) {
  const struct {
    uint32_t value;
    const char* text;
  } cases[] = {
      {0xFFFFFFFF, "null"},                     // unspecified
      {0x20000000, "null"},                     // seconds since the BMC started
      {0x00000000, "null"},
      {0x20000001, "\"1987-01-05T18:48:33Z\""},  // the first calendar time
      {0x3B9ACA00, "\"2001-09-09T01:46:40Z\""},
      {0x80000000, "\"2038-01-19T03:14:08Z\""},  // unsigned
      {0xFFFFFFFE, "\"2106-02-07T06:28:14Z\""},
  };
  for (const auto& c : cases) EXPECT_EQ(SelJsonTime(c.value), c.text) << std::hex << c.value;
}

// Units below 0x100 are taken as code page 437, not Latin-1, so 0xB3 comes out as U+2502 (E2 94
// 82) and not as a superscript three. A lone surrogate has no UTF-8 form and becomes U+FFFD (EF BF
// BD).
TEST(SelJson, StringsAreValidUtf8Json) {
  const struct {
    std::u16string text;
    const char* json;
  } cases[] = {
      {u"", "\"\""},
      {u"DIMM_A1 (module 1)", "\"DIMM_A1 (module 1)\""},
      {u"say \"hi\" \\ there", "\"say \\\"hi\\\" \\\\ there\""},
      {u"a\tb\nc\x01", "\"a\\u0009b\\u000ac\\u0001\""},
      {u"\x1b[2J\x7f", "\"\\u001b[2J\\u007f\""},  // an escape sequence and DEL
      {u"\x00B3\x0080", "\"\xe2\x94\x82\xc3\x87\""},    // code page 437 glyphs, as on the screen
      {u"\x20AC\xD83D\xDE00", "\"\xe2\x82\xac\xf0\x9f\x98\x80\""},  // Unicode, a surrogate pair
      {u"x\xD800y", "\"x\xef\xbf\xbdy\""},               // a lone surrogate
  };
  for (const auto& c : cases) EXPECT_EQ(SelJsonString(c.text), c.json) << c.json;
}

// From byte 3 on, each byte holds 0xA0 plus its index, so a moved or lost byte shows in the raw
// hex. Bytes 3-6, low byte first, make the time 0xA6A5A4A3, which is the 2058 date expected below.
SelRecord Record(uint8_t id, uint8_t type) {
  SelRecord r{};
  r.bytes[0] = id;
  r.bytes[2] = type;
  for (int i = 3; i < kSelRecordSize; ++i) r.bytes[i] = static_cast<uint8_t>(0xA0 + i);
  return r;
}

SelRow Row(const SelRecord& record, const std::u16string& description) {
  SelRow row;
  row.recordId = record.bytes[0];
  std::copy(record.bytes, record.bytes + kSelRecordSize, row.record.begin());
  row.hasRecord = true;
  row.cells = {u"1", u"time", u"sensor", description, u"gen"};
  return row;
}

std::vector<std::string> Lines(const SelLog& log, const std::vector<SelRecord>& chain) {
  std::string out;
  EXPECT_EQ(WriteSelJson(log, chain, [&](std::string_view b) {
              out += b;
              return true;
            }),
            kOk);
  std::vector<std::string> lines;
  for (size_t start = 0, end; (end = out.find('\n', start)) != std::string::npos; start = end + 1)
    lines.push_back(out.substr(start, end - start));
  // The loop drops text after the last newline, so an unfinished last line is caught only here.
  EXPECT_TRUE(out.empty() || out.back() == '\n');
  return lines;
}

// A record the load left out keeps its place between the decoded ones.
TEST(SelJson, EveryRecordOfTheChainInOrder) {
  const SelRecord a = Record(1, 0x02), skipped = Record(2, 0x05), b = Record(3, 0xE0);
  SelLog log;
  // The low nibble comes first: 0x51 is written as "1.5".
  log.info.selVersion = 0x51;
  log.info.entryCount = 3;
  log.info.freeSpace = 100;
  log.info.lastAddTime = 0x3B9ACA00;
  log.info.lastEraseTime = 0xFFFFFFFF;
  // Two rows against a chain of three records: undecoded is 3 - 2 = 1, and record 2 gets its raw
  // bytes with null cells.
  log.rows = {Row(a, u"first"), Row(b, u"second")};
  log.rows[1].sensorName = u"CPU1 Temp";
  log.rows[1].reading = u"92 degrees C";
  log.rows[1].unit = u"degrees C";
  const std::vector<std::string> lines = Lines(log, {a, skipped, b});
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0],
            "{\"sel_version\":\"1.5\",\"entries\":3,\"free_space\":100,"
            "\"last_add_time\":\"2001-09-09T01:46:40Z\",\"last_erase_time\":null,"
            "\"records\":3,\"undecoded\":1}");
  EXPECT_EQ(lines[1],
            "{\"record_id\":1,\"record_type\":2,\"raw\":\"010002a3a4a5a6a7a8a9aaabacadaeaf\","
            "\"timestamp\":\"2058-08-06T15:30:43Z\",\"number\":\"1\",\"time_stamp\":\"time\","
            "\"sensor\":\"sensor\",\"description\":\"first\",\"generator\":\"gen\","
            "\"sensor_name\":null,\"reading\":null,\"threshold\":null,\"unit\":null}");
  EXPECT_EQ(lines[2],
            "{\"record_id\":2,\"record_type\":5,\"raw\":\"020005a3a4a5a6a7a8a9aaabacadaeaf\","
            "\"timestamp\":null,\"number\":null,\"time_stamp\":null,\"sensor\":null,"
            "\"description\":null,\"generator\":null,\"sensor_name\":null,\"reading\":null,"
            "\"threshold\":null,\"unit\":null}");
  // An OEM record without a time stamp has none, whatever bytes 3-6 hold.
  EXPECT_NE(lines[3].find("\"record_type\":224,"), std::string::npos);
  EXPECT_NE(lines[3].find("\"timestamp\":null,\"number\":\"1\""), std::string::npos);
  EXPECT_NE(lines[3].find("\"description\":\"second\""), std::string::npos);
  EXPECT_NE(lines[3].find("\"sensor_name\":\"CPU1 Temp\",\"reading\":\"92 degrees C\",\"threshold\":null,"
                          "\"unit\":\"degrees C\"}"),
            std::string::npos);

  // Without a chain: the rows that hold records.
  SelRow fromFile;
  // hasRecord is not set on this row, so it is left out and the output stays at the summary and
  // two records.
  fromFile.cells[3] = u"read from a file";
  log.rows.push_back(fromFile);
  const std::vector<std::string> rows = Lines(log, {});
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_NE(rows[0].find("\"records\":2,\"undecoded\":0}"), std::string::npos);
  EXPECT_NE(rows[2].find("\"description\":\"second\""), std::string::npos);
}

TEST(SelJson, RefusedOutputStopsWithWriteError) {
  SelLog log;
  const SelRecord a = Record(1, 0x02);
  log.rows = {Row(a, u"x")};
  for (int refuseAt = 0; refuseAt < 2; ++refuseAt) {
    int calls = 0;
    // The old count is compared, so refuseAt 0 refuses the first write and 1 the second. Round two
    // also shows that one row takes at least two writes.
    EXPECT_EQ(WriteSelJson(log, {}, [&](std::string_view) { return calls++ != refuseAt; }),
              kErrFileWrite)
        << refuseAt;
    EXPECT_EQ(calls, refuseAt + 1) << "nothing written after the refusal";
  }
}

}  // namespace
