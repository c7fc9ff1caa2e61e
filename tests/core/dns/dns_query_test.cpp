/*
 * Checks the DNS client at three levels: the parsing of server addresses, the encoding and
 * decoding of single messages, and whole verification runs over the loopback interface. The
 * message tests assemble their input from U16, Header, Name and Record, so the offsets in
 * compression pointers are counted by hand, and Decode hands the bytes to the decoder. The server
 * tests must enter a new network namespace before they start dnsmasq, then call VerifyOnServer
 * with the options that On builds. They compare the leaks, flattened by Lines, with the exact list
 * expected. Without root they skip themselves.
 */
#include "core/dns/dns_query.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sched.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/dns/dns_export.h"
#include "core/platform/fd.h"
#include "find_program.h"
#include "running_dnsmasq.h"
#include "scratch_dir.h"
#include "silent_dns.h"

using namespace std::chrono_literals;

namespace {

// One row of the parser table. For an accepted text, address is the normalized form expected back,
// so "2001:DB8:0:0::1" must come out as "2001:db8::1". For a refused text the port of the row is
// not looked at.
struct AddressCase {
  const char* text;
  const char* address;  // nullptr: refused
  std::uint16_t port;
};

}  // namespace

TEST(DnsServerAddressTest, ParsesTheWaysToWriteAServer) {
  // The rows pin down these rules: without a port the result is 53; '#' sets off a port after a
  // bare address of either family; ':' does so only after an IPv4 address or a closing bracket.
  // Brackets must hold an IPv6 address and be followed by ':' and a port. Ports are plain digits
  // from 1 to 65535, and blanks, host names, zone suffixes and shortened IPv4 forms are refused.
  const AddressCase cases[] = {
      {"127.0.0.1", "127.0.0.1", 53},
      {"192.0.2.1#5353", "192.0.2.1", 5353},
      {"192.0.2.1:5353", "192.0.2.1", 5353},
      {"10.0.0.1:1", "10.0.0.1", 1},
      {"10.0.0.1#65535", "10.0.0.1", 65535},
      {"::1", "::1", 53},
      {"2001:DB8:0:0::1", "2001:db8::1", 53},
      {"2001:db8::1#5353", "2001:db8::1", 5353},
      {"[2001:db8::1]:5353", "2001:db8::1", 5353},
      {"[::ffff:192.0.2.1]:53", "::ffff:192.0.2.1", 53},
      // The last group of an IPv6 address, not a port.
      {"fd00::1:53", "fd00::1:53", 53},
      {"", nullptr, 0},
      {"localhost", nullptr, 0},
      {"dns.example:53", nullptr, 0},
      {" 127.0.0.1", nullptr, 0},
      {"127.0.0.1 ", nullptr, 0},
      {"127.0.0.1\n", nullptr, 0},
      {"127.0.0", nullptr, 0},
      {"127.0.0.256", nullptr, 0},
      {"127.1", nullptr, 0},
      {"0x7f.0.0.1", nullptr, 0},
      {"127.0.0.1:", nullptr, 0},
      {"127.0.0.1#", nullptr, 0},
      {"127.0.0.1:0", nullptr, 0},
      {"127.0.0.1:65536", nullptr, 0},
      {"127.0.0.1:99999999999", nullptr, 0},
      {"127.0.0.1:+53", nullptr, 0},
      {"127.0.0.1:-1", nullptr, 0},
      {"127.0.0.1:5 3", nullptr, 0},
      {"127.0.0.1:53a", nullptr, 0},
      {"127.0.0.1#53#53", nullptr, 0},
      {"127.0.0.1:53:53", nullptr, 0},
      {"[::1]", nullptr, 0},
      {"[::1]53", nullptr, 0},
      {"[::1]:", nullptr, 0},
      {"[::1]#53", nullptr, 0},
      {"[127.0.0.1]:53", nullptr, 0},
      {"[::1:53", nullptr, 0},
      {"::1]:53", nullptr, 0},
      {"fe80::1%lo", nullptr, 0},
      {"fe80::1%lo#53", nullptr, 0},
      {"2001:db8:::1", nullptr, 0},
  };
  for (const AddressCase& c : cases) {
    SCOPED_TRACE(c.text);
    DnsServerAddress out;
    out.address = "untouched";
    out.port = 7;
    std::string error;
    const bool parsed = ParseDnsServerAddress(c.text, out, error);
    if (c.address == nullptr) {
      EXPECT_FALSE(parsed);
      EXPECT_NE(error, "");
      EXPECT_EQ(out.address, "untouched");
      EXPECT_EQ(out.port, 7);
    } else {
      EXPECT_TRUE(parsed) << error;
      EXPECT_EQ(out.address, c.address);
      EXPECT_EQ(out.port, c.port);
    }
  }
  // The text is shown in the error, its control characters escaped.
  DnsServerAddress out;
  std::string error;
  ParseDnsServerAddress("dns\n1", out, error);
  // A search with rfind from position 0 can match only at the start, so this tests for a prefix
  // and leaves the rest of the message free. The doubled backslash stands for the four visible
  // characters \x0a, not for a newline.
  EXPECT_EQ(error.rfind("\"dns\\x0a1\" is no DNS server address", 0), 0u) << error;
  ParseDnsServerAddress("127.0.0.1:0", out, error);
  // Here the address part is good, so the error has to speak of the port instead of the whole
  // text.
  EXPECT_EQ(error, "\"127.0.0.1:0\" has no port from 1 to 65535");
}

// Messages by hand, byte for byte.
namespace {

// Gives the two bytes in network order, high byte first: U16(0x8180) is 81 80. The shift binds
// tighter than the mask, and bits above the low 16 are dropped.
std::string U16(unsigned value) {
  return {static_cast<char>(value >> 8 & 0xff), static_cast<char>(value & 0xff)};
}

// Always 12 bytes. The counts are written as given and not derived from the records that follow,
// which lets a test announce more records than it supplies.
std::string Header(unsigned id, unsigned flags, unsigned questions, unsigned answers,
                   unsigned authority = 0, unsigned additional = 0) {
  return U16(id) + U16(flags) + U16(questions) + U16(answers) + U16(authority) + U16(additional);
}

// A name in labels, ending with the root or, when given, a compression pointer.
std::string Name(const std::vector<std::string>& labels, int pointer = -1) {
  std::string wire;
  for (const std::string& label : labels) {
    // The length must fit the low six bits, so a label may have at most 63 bytes here; 64 would be
    // 0x40 and read as another label type.
    wire += static_cast<char>(label.size());
    wire += label;
  }
  // The two top bits mark a pointer and the other 14 hold an offset from the start of the message,
  // so offsets must stay below 0x4000. Name({"cdn"}, 16) gives 03 c d n c0 10. A name that ends in
  // a pointer has no root byte.
  return pointer < 0 ? wire + '\0' : wire + U16(0xc000 | static_cast<unsigned>(pointer));
}

// The owner is passed in wire form, either a Name or a bare pointer from U16. The TTL is 32 bits,
// written as two halves, here 300 seconds. The length field is always the true size of the data,
// so cases with a false length have to spell out the fields themselves.
std::string Record(const std::string& owner, unsigned type, const std::string& data,
                   unsigned klass = 1) {
  return owner + U16(type) + U16(klass) + U16(0) + U16(300) + U16(data.size()) + data;
}

constexpr unsigned kResponse = 0x8180;  // QR, RD, RA, NOERROR

// www.Example.TEST A, answered through a CNAME to cdn.example.test, with compression:
//   12 question name www.Example.TEST, 30 type, 32 class
//   34 answer 1: pointer to 12, CNAME, data at 46: cdn + pointer to 16 (Example.TEST)
//   52 answer 2: pointer to 46 (cdn.example.test), A 192.0.2.7
//   68 answer 3: other.test A 198.51.100.1 (not on the chain)
//      authority: an SOA-like record of pointer to 24 (TEST)
std::string GoodReply(unsigned flags = kResponse) {
  std::string message = Header(0xbeef, flags, 1, 3, 1, 0);
  message += Name({"www", "Example", "TEST"}) + U16(kDnsTypeA) + U16(1);
  message += Record(U16(0xc00c), kDnsTypeCname, Name({"cdn"}, 16));
  // The length is given because the address contains a zero byte: made from the bare literal, the
  // string would end after \xc0. The address in the next record has no zero byte and needs no
  // length.
  message += Record(U16(0xc000 | 46), kDnsTypeA, std::string("\xc0\x00\x02\x07", 4));
  message += Record(Name({"other", "test"}), kDnsTypeA, "\xc6\x33\x64\x01");
  message += Record(U16(0xc000 | 24), 6, std::string(22, '\1'));
  return message;
}

// Decodes from a buffer of exactly the message's size, so that a read past it is a read out of
// bounds that the sanitizers see.
bool Decode(const std::string& message, DnsReply& reply) {
  // A std::string keeps a terminating zero behind its last byte, so reading one byte too far in it
  // would go unnoticed; the vector has no such byte. For an empty message the view has size 0,
  // whatever data() returns.
  const std::vector<char> exact(message.begin(), message.end());
  return DecodeDnsReply(std::string_view(exact.data(), exact.size()), reply);
}

}  // namespace

TEST(DnsMessageTest, AQueryIsWrittenLabelByLabel) {
  using namespace std::string_literals;
  // The literal is split after some length bytes because a hex escape takes in every hex digit
  // that follows: "\x03Ads" would start with the escape \x03Ad. The s suffix covers the joined
  // pieces and keeps the zero bytes, at which a plain C string would end.
  EXPECT_EQ(EncodeDnsQuery(0x1234, "Ads.Example.com", kDnsTypeA),
            "\x12\x34\x01\x00\x00\x01\x00\x00\x00\x00\x00\x00"
            "\x03"
            "Ads\x07"
            "Example\x03"
            "com\x00\x00\x01\x00\x01"s);
  EXPECT_EQ(EncodeDnsQuery(0x1234, "ads.example.com.", kDnsTypeAaaa),
            EncodeDnsQuery(0x1234, "ads.example.com", kDnsTypeAaaa));
  const std::string label63(63, 'a');
  // Three labels of 63, one of 61 and three dots make 253 characters. On the wire that is 3 * 64 +
  // 62 + 1 = 255 bytes, the limit for a name, and the query adds a 12-byte header and 4 bytes of
  // type and class.
  std::string longest = label63 + "." + label63 + "." + label63 + "." + std::string(61, 'b');
  ASSERT_EQ(longest.size(), 253u);
  EXPECT_EQ(EncodeDnsQuery(1, longest, kDnsTypeA).size(), 12u + 255 + 4);
  // An empty result is how the encoder refuses a name. One trailing dot is accepted, as shown
  // above, but "." alone and "a.b.." still leave an empty label. The last two are each one byte
  // too long: a label of 64, and a name of 256 bytes on the wire.
  for (const std::string& bad :
       {std::string(), std::string("."), std::string("a..b"), std::string(".a"),
        std::string("a.b.."), label63 + "a.example", longest + "b"}) {
    EXPECT_EQ(EncodeDnsQuery(1, bad, kDnsTypeA), "") << bad;
  }
}

TEST(DnsMessageTest, AReplyIsReadThroughPointersAndItsCnameChain) {
  DnsReply reply;
  ASSERT_TRUE(Decode(GoodReply(), reply));
  EXPECT_EQ(reply.id, 0xbeef);
  EXPECT_FALSE(reply.truncated);
  EXPECT_EQ(reply.rcode, 0);
  EXPECT_EQ(reply.name, "www.example.test");
  EXPECT_EQ(reply.type, kDnsTypeA);
  EXPECT_EQ(reply.addresses, std::vector<std::string>{"192.0.2.7"});

  // The longest name there is, as the question of a reply.
  const std::string longest = std::string(63, 'a') + "." + std::string(63, 'b') + "." +
                              std::string(63, 'c') + "." + std::string(61, 'd');
  std::string message = EncodeDnsQuery(7, longest, kDnsTypeA);
  // Sets the response bit in the first flag byte and keeps the recursion bit, turning 0x0100 into
  // 0x8100. The query thus becomes a valid reply without answers.
  message[2] = '\x81';
  ASSERT_TRUE(Decode(message, reply));
  EXPECT_EQ(reply.name, longest);
  EXPECT_TRUE(reply.addresses.empty());

  // An IPv6 answer, twice, at the question's own name; an A beside it does not count.
  message = Header(1, kResponse, 1, 3);
  message += Name({"v6", "test"}) + U16(kDnsTypeAaaa) + U16(1);
  message += Record(U16(0xc00c), kDnsTypeAaaa, std::string(16, '\0'));
  message += Record(U16(0xc00c), kDnsTypeA, std::string(4, '\0'));
  message += Record(U16(0xc00c), kDnsTypeAaaa, "\x20\x01\x0d\xb8" + std::string(11, '\0') + "\1");
  ASSERT_TRUE(Decode(message, reply));
  EXPECT_EQ(reply.addresses, (std::vector<std::string>{"::", "2001:db8::1"}));

  // An address of another class is none.
  message = Header(1, kResponse, 1, 1) + Name({"a", "test"}) + U16(kDnsTypeA) + U16(1) +
            Record(U16(0xc00c), kDnsTypeA, "\1\2\3\4", 3);
  ASSERT_TRUE(Decode(message, reply));
  EXPECT_TRUE(reply.addresses.empty());

  // NXDOMAIN with no records; a truncated reply is read no further than its question.
  ASSERT_TRUE(Decode(Header(2, 0x8183, 1, 0) + Name({"no", "test"}) + U16(1) + U16(1), reply));
  EXPECT_EQ(reply.rcode, 3);
  EXPECT_EQ(DnsRcodeName(reply.rcode), "NXDOMAIN");
  ASSERT_TRUE(Decode(Header(3, 0x8380, 1, 5) + Name({"big", "test"}) + U16(1) + U16(1), reply));
  EXPECT_TRUE(reply.truncated);
  EXPECT_TRUE(reply.addresses.empty());

  // A CNAME chain that goes round in a circle ends nowhere: no address.
  message = Header(4, kResponse, 1, 3) + Name({"a", "test"}) + U16(kDnsTypeA) + U16(1);
  message += Record(U16(0xc00c), kDnsTypeCname, Name({"b"}, 14));  // a.test -> b.test
  message += Record(Name({"b"}, 14), kDnsTypeCname, U16(0xc00c));  // b.test -> a.test
  // This address is at a.test, the very name asked, and still must not be returned: a.test also
  // has a CNAME, and following it leads back to a.test without an end.
  message += Record(U16(0xc00c), kDnsTypeA, "\1\2\3\4");
  ASSERT_TRUE(Decode(message, reply));
  EXPECT_TRUE(reply.addresses.empty());
}

TEST(DnsMessageTest, MalformedRepliesAreRefused) {
  // The name takes 2 + 5 + 1 = 8 bytes from offset 12 and type and class take 4 more, so the first
  // answer after this question starts at 24. The pointer cases below rely on that.
  const std::string question = Name({"a", "test"}) + U16(kDnsTypeA) + U16(1);  // 12 to 24
  const std::string label63(63, 'x');
  struct Case {
    const char* fault;
    std::string message;
  };
  // The loop cases differ in where the pointer leads. With Name({"a"}, 12) the label is at 12 and
  // the pointer at 14 goes back to 12, so asking only that a pointer leads backwards from itself
  // would not end the walk. 0xc00e at offset 12 leads to 14, just behind itself. The CNAME cases
  // check that a target fills its data exactly: Name({"b"}, 14) + "x" has 5 bytes, but the name
  // ends after 4.
  const Case cases[] = {
      {"nothing", ""},
      {"a header cut short", Header(1, kResponse, 1, 0).substr(0, 11)},
      {"a query, not a response", Header(1, 0x0100, 1, 0) + question},
      {"another opcode", Header(1, kResponse | 0x2000, 1, 0) + question},
      {"no question", Header(1, kResponse, 0, 0)},
      {"two questions", Header(1, kResponse, 2, 0) + question + question},
      {"the question cut short", Header(1, kResponse, 1, 0) + question.substr(0, 9)},
      {"a question of class CH",
       Header(1, kResponse, 1, 0) + Name({"a", "test"}) + U16(1) + U16(3)},
      {"a label past the end", Header(1, kResponse, 1, 0) + "\x05"
                                                            "ab"},
      {"a name without its end", Header(1, kResponse, 1, 0) + "\x01"
                                                              "a"},
      {"a pointer to itself", Header(1, kResponse, 1, 0) + U16(0xc00c) + U16(1) + U16(1)},
      {"a pointer forward",
       Header(1, kResponse, 1, 0) + U16(0xc00e) + Name({"a"}) + U16(1) + U16(1)},
      {"a pointer past the end", Header(1, kResponse, 1, 0) + U16(0xcfff) + U16(1) + U16(1)},
      {"a pointer cut in half", Header(1, kResponse, 1, 0) + "\xc0"},
      {"a pointer back into its own name",
       Header(1, kResponse, 1, 0) + Name({"a"}, 12) + U16(1) + U16(1)},
      {"a pointer back into its own name in an answer",
       Header(1, kResponse, 1, 1) + question + Record(Name({"b"}, 24), kDnsTypeA, "\1\2\3\4")},
      {"the label type 01", Header(1, kResponse, 1, 0) +
                                "\x41"
                                "a" +
                                U16(1) + U16(1)},
      {"the label type 10", Header(1, kResponse, 1, 0) +
                                "\x81"
                                "a" +
                                U16(1) + U16(1)},
      {"a name of 256 bytes",
       Header(1, kResponse, 1, 0) + Name({label63, label63, label63, label63}) + U16(1) + U16(1)},
      {"fewer answers than counted",
       Header(1, kResponse, 1, 2) + question + Record(U16(0xc00c), kDnsTypeA, "\1\2\3\4")},
      {"fewer authority records than counted", Header(1, kResponse, 1, 0, 1) + question},
      {"fewer additional records than counted", Header(1, kResponse, 1, 0, 0, 1) + question},
      {"an answer cut in its fixed part",
       Header(1, kResponse, 1, 1) + question + U16(0xc00c) + U16(1) + U16(1) + U16(0)},
      {"data longer than the message", Header(1, kResponse, 1, 1) + question + U16(0xc00c) +
                                           U16(1) + U16(1) + U16(0) + U16(0) + U16(4) + "\1\2\3"},
      {"an A of 3 bytes",
       Header(1, kResponse, 1, 1) + question + Record(U16(0xc00c), kDnsTypeA, "\1\2\3")},
      {"an AAAA of 4 bytes",
       Header(1, kResponse, 1, 1) + question + Record(U16(0xc00c), kDnsTypeAaaa, "\1\2\3\4")},
      {"a CNAME target past its data", Header(1, kResponse, 1, 1) + question +
                                           Record(U16(0xc00c), kDnsTypeCname,
                                                  "\x03"
                                                  "ab")},
      {"a CNAME target shorter than its data",
       Header(1, kResponse, 1, 1) + question +
           Record(U16(0xc00c), kDnsTypeCname, Name({"b"}, 14) + "x")},
  };
  for (const Case& c : cases) {
    DnsReply reply;
    EXPECT_FALSE(Decode(c.message, reply)) << c.fault;
  }

  // Every reply cut short anywhere is refused, and no change of a single byte reads out of it.
  const std::string good = GoodReply();
  // The counts in the header make even a cut between two records an error. The full reply has 128
  // bytes; cut at 94 it keeps its three whole answers but lacks the authority record it announces.
  for (size_t size = 0; size < good.size(); ++size) {
    DnsReply reply;
    EXPECT_FALSE(Decode(good.substr(0, size), reply)) << size;
  }
  for (size_t at = 0; at < good.size(); ++at) {
    // The values lie around the borders of the label types: 0x3f is the longest label, 0x40 and
    // 0x80 start the two unused types, and 0xc0 and above start pointers.
    for (const unsigned char byte : {0x00, 0x01, 0x3f, 0x40, 0x80, 0xc0, 0xc1, 0xff}) {
      std::string changed = good;
      changed[at] = static_cast<char>(byte);
      DnsReply reply;
      // The result is ignored on purpose, since some changes, such as one in a TTL or an address,
      // leave a valid message. Only a read out of bounds counts here, and it takes a sanitizer
      // build to show it.
      Decode(changed, reply);
    }
  }
}

// Against a real dnsmasq in a private network namespace. The stand-in upstream server, another
// dnsmasq, knows the names of .test with addresses of their own; the server asked blocks some of
// them and passes the rest on to it.
namespace {

// Differs from port 53, where the tests ask the other server, so that both can run on the same
// loopback address.
constexpr const char* kUpstreamPort = "5353";

// With --local this server answers for .test itself, so an unknown name such as nosuch.test gets
// NXDOMAIN instead of being passed on. The blocked names have real addresses here, so a block that
// fails shows up as a leak with a recognizable address.
const std::vector<std::string> kUpstreamNames = {
    "--local=/test/",
    "--host-record=left.test,192.0.2.10,2001:db8::10",
    "--host-record=v4only.test,192.0.2.30,2001:db8::30",
    "--host-record=good.test,192.0.2.20",
    "--host-record=ads.test,192.0.2.40,2001:db8::40",
    "--host-record=sub.tracker.test,192.0.2.50,2001:db8::50",
};

// The server asked: ads.test and every name under tracker.test blocked with IPv6, v4only.test
// for IPv4 only; left.test is left out.
const std::vector<std::string> kServerBlocks = {
    "--host-record=ads.test,0.0.0.0,::",
    "--address=/tracker.test/0.0.0.0",
    "--address=/tracker.test/::",
    "--host-record=v4only.test,0.0.0.0",
    "--listen-address=::1",
    std::string("--server=127.0.0.1#") + kUpstreamPort,
};

// Uses EXPECT_TRUE because a fatal assertion returns without a value and cannot stand in a
// function that returns one. After a text that does not parse, the test goes on with the server
// left as it was by default.
DnsVerifyOptions On(const char* server, bool ipv6, std::chrono::milliseconds timeLimit = 5s) {
  DnsVerifyOptions options;
  std::string error;
  EXPECT_TRUE(ParseDnsServerAddress(server, options.server, error)) << error;
  options.ipv6 = ipv6;
  options.timeLimit = timeLimit;
  return options;
}

// The leaks as "name type answer" lines.
std::vector<std::string> Lines(const std::vector<DnsLeak>& leaks) {
  std::vector<std::string> lines;
  for (const DnsLeak& leak : leaks) {
    lines.push_back(leak.name + " " + leak.type + " " + leak.answer);
  }
  return lines;
}

// Has to be a macro: GTEST_SKIP and the ASSERT macros return from the function they stand in,
// which must be the test itself, and the program found is used there under the name passed in. The
// order matters too, since unshare needs privileges and a new namespace starts with its loopback
// interface down. Processes started later inherit the namespace, so ports 53 and 5353 are free for
// them in each test.
#define ENTER_PRIVATE_NETWORK(dnsmasq)                             \
  if (::geteuid() != 0) {                                          \
    GTEST_SKIP() << "needs root, for a private network namespace"; \
  }                                                                \
  REQUIRE_PROGRAM(dnsmasq, "dnsmasq", "dnsmasq-base");             \
  ASSERT_EQ(::unshare(CLONE_NEWNET), 0);                           \
  ASSERT_TRUE(LoopbackUp())

}  // namespace

TEST(DnsVerifyTest, TheNameLeftOutIsTheOneLeak) {
  ENTER_PRIVATE_NETWORK(dnsmasq);
  // The lambda is called at once; it copies the shared list and adds the port, leaving the list
  // unchanged for the other test that uses it.
  RunningDnsmasq upstream(dnsmasq, [] {
    std::vector<std::string> options = kUpstreamNames;
    options.push_back(std::string("--port=") + kUpstreamPort);
    return options;
  }());
  ASSERT_TRUE(upstream.Started()) << upstream.Said();
  RunningDnsmasq server(dnsmasq, kServerBlocks);
  ASSERT_TRUE(server.Started()) << server.Said();

  for (const char* address : {"127.0.0.1", "[::1]:53"}) {
    SCOPED_TRACE(address);
    const DnsVerifyReport report =
        VerifyOnServer({"ads.test", "LEFT.test", "tracker.test", "sub.tracker.test"},
                       {"good.test", "nosuch.test"}, On(address, true));
    EXPECT_TRUE(report.serverAnswered);
    // Each name to be blocked is asked for A and AAAA and each control name once: 4 * 2 + 2 = 10.
    EXPECT_EQ(report.asked, 10u);
    // left.test is missing from the server's blocks, so the question goes upstream and comes back
    // with a real address. The report keeps the spelling passed in, LEFT.test. sub.tracker.test
    // has an upstream address too, and its absence here shows that the block on tracker.test
    // covers the names below it.
    EXPECT_EQ(Lines(report.leaks),
              (std::vector<std::string>{"LEFT.test A 192.0.2.10", "LEFT.test AAAA 2001:db8::10"}));
    for (const DnsLeak& leak : report.leaks) {
      EXPECT_NE(leak.cause.find("not in force"), std::string::npos) << leak.cause;
    }
    EXPECT_EQ(report.notResolved, std::vector<std::string>{"nosuch.test: NXDOMAIN"});
  }

  // A control name the server blocks does not resolve.
  const DnsVerifyReport report = VerifyOnServer({}, {"ads.test"}, On("127.0.0.1", true));
  EXPECT_EQ(report.notResolved, std::vector<std::string>{"ads.test: 0.0.0.0 (blocked)"});
}

TEST(DnsVerifyTest, AnIPv4OnlyBlockLeaksIPv6) {
  ENTER_PRIVATE_NETWORK(dnsmasq);
  RunningDnsmasq upstream(dnsmasq, [] {
    std::vector<std::string> options = kUpstreamNames;
    options.push_back(std::string("--port=") + kUpstreamPort);
    return options;
  }());
  ASSERT_TRUE(upstream.Started()) << upstream.Said();
  RunningDnsmasq server(dnsmasq, kServerBlocks);
  ASSERT_TRUE(server.Started()) << server.Said();

  DnsVerifyReport report = VerifyOnServer({"v4only.test"}, {}, On("127.0.0.1", true));
  EXPECT_EQ(report.asked, 2u);
  EXPECT_EQ(Lines(report.leaks), std::vector<std::string>{"v4only.test AAAA 2001:db8::30"});
  ASSERT_EQ(report.leaks.size(), 1u);
  EXPECT_NE(report.leaks[0].cause.find("IPv6"), std::string::npos) << report.leaks[0].cause;

  // The same block is complete when IPv6 is not asked for: one question, no leak.
  report = VerifyOnServer({"v4only.test"}, {}, On("127.0.0.1", false));
  EXPECT_EQ(report.asked, 1u);
  EXPECT_EQ(Lines(report.leaks), std::vector<std::string>{});
}

TEST(DnsVerifyTest, AServerWithoutTheNamesAndWithoutUpstreamRefuses) {
  ENTER_PRIVATE_NETWORK(dnsmasq);
  RunningDnsmasq server(dnsmasq, {"--host-record=ads.test,0.0.0.0,::"});
  ASSERT_TRUE(server.Started()) << server.Said();
  // A name that no DNS message can hold is not asked.
  const DnsVerifyReport report =
      VerifyOnServer({"ads.test", "no..name", "left.test"}, {"good.test"}, On("127.0.0.1", true));
  EXPECT_TRUE(report.serverAnswered);
  // ads.test and left.test take two questions each and good.test one. The name with the empty
  // label adds nothing to the count, yet it is reported as a leak for both types, since nothing
  // proves it blocked.
  EXPECT_EQ(report.asked, 5u);
  EXPECT_EQ(Lines(report.leaks),
            (std::vector<std::string>{"no..name A not asked", "no..name AAAA not asked",
                                      "left.test A REFUSED", "left.test AAAA REFUSED"}));
  EXPECT_EQ(report.notResolved, std::vector<std::string>{"good.test: REFUSED"});
}

TEST(DnsVerifyTest, AServerThatDoesNotAnswerLeaksEveryName) {
  ENTER_PRIVATE_NETWORK(dnsmasq);
  // A socket that takes the questions and never answers; and a port with nothing at all.
  platform::UniqueFd silent(::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0));
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  // The port was left at 0, so the kernel picks a free one at bind; getsockname then reads it back
  // for the server text.
  ASSERT_EQ(::bind(silent.Get(), reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
  ASSERT_EQ(::getsockname(silent.Get(), reinterpret_cast<sockaddr*>(&address), &length), 0);
  const std::string silentServer = "127.0.0.1:" + std::to_string(ntohs(address.sin_port));
  struct Case {
    std::string server;
    const char* cause;
  };
  // In the new namespace nothing is bound to 5399, so the kernel rejects the datagrams at once.
  // Both servers lead to the same leaks, and only the cause tells them apart.
  const Case cases[] = {
      {silentServer, "the server did not answer within"},
      {"127.0.0.1:5399", "the port is closed there"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.server);
    // The silent server can only be recognized by letting the time limit run out, hence the short
    // 600 ms.
    const DnsVerifyReport report = VerifyOnServer({"ads.test", "tracker.test"}, {"good.test"},
                                                  On(c.server.c_str(), true, 600ms));
    EXPECT_FALSE(report.serverAnswered);
    EXPECT_EQ(Lines(report.leaks), (std::vector<std::string>{
                                       "ads.test A no answer", "ads.test AAAA no answer",
                                       "tracker.test A no answer", "tracker.test AAAA no answer"}));
    for (const DnsLeak& leak : report.leaks) {
      EXPECT_NE(leak.cause.find(c.cause), std::string::npos) << leak.cause;
    }
    EXPECT_EQ(report.notResolved, std::vector<std::string>{"good.test: no answer"});
  }
}

TEST(DnsVerifyTest, ThousandsOfNamesFromTheExportAreAllBlocked) {
  ENTER_PRIVATE_NETWORK(dnsmasq);
  std::vector<std::string> names;
  for (int i = 0; i < 3000; ++i) {
    names.push_back("n" + std::to_string(i) + ".block.test");
  }
  ScratchDir dir;
  const std::string conf = dir.File("blocked.conf");
  std::string error;
  DnsExportOptions exportOptions;
  // The blocks come from the real export instead of handwritten options, so this run also shows
  // that dnsmasq accepts the exported file and blocks what it lists. DnsExport is an argument and
  // so has finished before the file is written.
  ASSERT_TRUE(
      WriteDnsExport(conf, DnsExport(DnsFormat::kDnsmasq, names, exportOptions, error), error))
      << error;
  RunningDnsmasq server(dnsmasq, {"--conf-file=" + conf});
  ASSERT_TRUE(server.Started()) << server.Said();

  // The time limit leaves room for a slow machine: the outcome is what counts here.
  const DnsVerifyReport report = VerifyOnServer(names, {}, On("127.0.0.1", true, 120s));
  EXPECT_TRUE(report.serverAnswered);
  // Two questions for each of the 3000 names, and no control names.
  EXPECT_EQ(report.asked, 6000u);
  EXPECT_EQ(Lines(report.leaks), std::vector<std::string>{});
}
