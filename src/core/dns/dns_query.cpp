#include "core/dns/dns_query.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/random.h>
#include <sys/socket.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <deque>
#include <optional>
#include <random>

#include "core/platform/fd.h"

namespace {

using Clock = std::chrono::steady_clock;

char LowerAscii(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// A name as it is compared with the question of a reply: lower case, without the root's dot.
std::string NameKey(std::string_view name) {
  if (name.ends_with('.')) {
    name.remove_suffix(1);
  }
  std::string key(name);
  std::transform(key.begin(), key.end(), key.begin(), LowerAscii);
  return key;
}

// Text a person wrote, quoted, with bytes that are no printable ASCII as \xNN.
std::string Quoted(std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string shown = "\"";
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte >= 0x7f || c == '"' || c == '\\') {
      shown += "\\x";
      shown += kHex[byte >> 4];
      shown += kHex[byte & 0xf];
    } else {
      shown += c;
    }
  }
  return shown + "\"";
}

// An address literal of the family in its usual form; nothing when text is no such literal.
std::optional<std::string> AddressLiteral(std::string_view text, int family) {
  char buffer[INET6_ADDRSTRLEN];
  if (text.empty() || text.size() >= sizeof buffer) {
    return std::nullopt;
  }
  text.copy(buffer, text.size());
  buffer[text.size()] = '\0';
  unsigned char bytes[sizeof(in6_addr)];
  char shown[INET6_ADDRSTRLEN];
  if (::inet_pton(family, buffer, bytes) != 1 ||
      ::inet_ntop(family, bytes, shown, sizeof shown) == nullptr) {
    return std::nullopt;
  }
  return std::string(shown);
}

std::optional<std::string> AnyAddressLiteral(std::string_view text) {
  std::optional<std::string> address = AddressLiteral(text, AF_INET);
  return address ? address : AddressLiteral(text, AF_INET6);
}

// A port: decimal digits only, 1 to 65535.
std::optional<std::uint16_t> Port(std::string_view text) {
  unsigned value = 0;
  if (text.empty() || text.size() > 5 ||
      !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    return std::nullopt;
  }
  std::from_chars(text.data(), text.data() + text.size(), value);
  if (value == 0 || value > 65535) {
    return std::nullopt;
  }
  return static_cast<std::uint16_t>(value);
}

// "5 s", "0.5 s".
std::string Seconds(std::chrono::milliseconds time) {
  char text[32];
  if (time.count() % 1000 == 0) {
    std::snprintf(text, sizeof text, "%lld s", static_cast<long long>(time.count() / 1000));
  } else {
    std::snprintf(text, sizeof text, "%.1f s", static_cast<double>(time.count()) / 1000);
  }
  return text;
}

void Put16(std::string& message, std::uint16_t value) {
  message += static_cast<char>(value >> 8);
  message += static_cast<char>(value & 0xff);
}

// Reading a message: every read is checked against its end.
class Reader {
 public:
  explicit Reader(std::string_view message) : message_(message) {}

  std::size_t At() const { return at_; }
  bool Byte(std::size_t at, std::uint8_t& value) const {
    if (at >= message_.size()) {
      return false;
    }
    value = static_cast<std::uint8_t>(message_[at]);
    return true;
  }
  bool U16(std::uint16_t& value) {
    std::uint8_t high = 0;
    std::uint8_t low = 0;
    if (!Byte(at_, high) || !Byte(at_ + 1, low)) {
      return false;
    }
    value = static_cast<std::uint16_t>(high << 8 | low);
    at_ += 2;
    return true;
  }
  bool Skip(std::size_t count) {
    if (count > message_.size() - at_) {
      return false;
    }
    at_ += count;
    return true;
  }
  // count bytes from here, and moves past them.
  bool Bytes(std::size_t count, std::string_view& bytes) {
    const std::size_t start = at_;
    if (!Skip(count)) {
      return false;
    }
    bytes = message_.substr(start, count);
    return true;
  }

  // A name here, following compression pointers, as lower-case text without the root's dot
  // (a dot or a backslash inside a label escaped with a backslash); moves past the name's bytes
  // here. Each pointer must lead before the bytes read so far, which ends every chain of them.
  bool Name(std::string& name) {
    name.clear();
    std::size_t at = at_;
    std::size_t floor = at_;  // a pointer must lead below this
    std::optional<std::size_t> after;
    std::size_t wireLength = 1;  // the root's empty label
    for (;;) {
      std::uint8_t length = 0;
      if (!Byte(at, length)) {
        return false;
      }
      if ((length & 0xc0) == 0xc0) {
        std::uint8_t low = 0;
        if (!Byte(at + 1, low)) {
          return false;
        }
        const std::size_t target = static_cast<std::size_t>(length & 0x3f) << 8 | low;
        if (target >= floor) {
          return false;
        }
        if (!after) {
          after = at + 2;
        }
        at = floor = target;
        continue;
      }
      if ((length & 0xc0) != 0) {
        return false;  // the label types 01 and 10 are not in use
      }
      if (length == 0) {
        break;
      }
      wireLength += 1u + length;
      if (wireLength > 255 || length >= message_.size() - at) {
        return false;
      }
      if (!name.empty()) {
        name += '.';
      }
      for (const char c : message_.substr(at + 1, length)) {
        if (c == '.' || c == '\\') {
          name += '\\';
        }
        name += LowerAscii(c);
      }
      at += 1u + length;
    }
    at_ = after ? *after : at + 1;
    return true;
  }

 private:
  std::string_view message_;
  std::size_t at_ = 0;
};

struct Record {
  std::string owner;
  std::uint16_t type = 0;
  std::string target;        // of a CNAME
  std::string_view address;  // of an A or AAAA: 4 or 16 bytes
};

// One resource record, whole; the owner, type and data of an answer into record.
bool ReadRecord(std::string_view message, Reader& reader, Record* record) {
  std::string owner;
  std::uint16_t type = 0;
  std::uint16_t klass = 0;
  std::uint16_t ttlHigh = 0;
  std::uint16_t ttlLow = 0;
  std::uint16_t length = 0;
  std::string_view data;
  if (!reader.Name(owner) || !reader.U16(type) || !reader.U16(klass) || !reader.U16(ttlHigh) ||
      !reader.U16(ttlLow) || !reader.U16(length)) {
    return false;
  }
  const std::size_t dataStart = reader.At();
  if (!reader.Bytes(length, data)) {
    return false;
  }
  if (record == nullptr || klass != 1) {
    if (record != nullptr) {
      record->type = 0;  // another class: never an address of the question
    }
    return true;
  }
  record->owner = std::move(owner);
  record->type = type;
  if (type == kDnsTypeA || type == kDnsTypeAaaa) {
    record->address = data;
    return data.size() == (type == kDnsTypeA ? 4u : 16u);
  }
  if (type == kDnsTypeCname) {
    // The target may point back into the message; it must end where the data ends.
    Reader target(message.substr(0, dataStart + length));
    return target.Skip(dataStart) && target.Name(record->target) &&
           target.At() == dataStart + length;
  }
  return true;
}

std::string AddressText(std::string_view bytes) {
  char shown[INET6_ADDRSTRLEN] = "";
  ::inet_ntop(bytes.size() == 4 ? AF_INET : AF_INET6, bytes.data(), shown, sizeof shown);
  return shown;
}

// Random query IDs from the kernel, a few hundred at a time.
class RandomIds {
 public:
  std::uint16_t Next() {
    if (used_ == ids_.size()) {
      Refill();
    }
    return ids_[used_++];
  }

 private:
  void Refill() {
    const std::size_t size = sizeof ids_;
    std::size_t got = 0;
    while (got < size) {
      const ssize_t n = ::getrandom(reinterpret_cast<char*>(ids_.data()) + got, size - got, 0);
      if (n > 0) {
        got += static_cast<std::size_t>(n);
      } else if (n == 0 || errno != EINTR) {
        break;
      }
    }
    if (got < size) {
      std::random_device device;
      for (std::uint16_t& id : ids_) {
        id = static_cast<std::uint16_t>(device());
      }
    }
    used_ = 0;
  }

  std::array<std::uint16_t, 256> ids_{};
  std::size_t used_ = ids_.size();
};

// One question to the server and what became of it.
struct Question {
  std::string query;  // the message, its ID written at each sending
  std::string key;    // the name as the reply's question must give it
  std::uint16_t type = 0;
  std::uint16_t id = 0;
  int attempts = 0;
  bool done = false;  // answered or given up
  bool answered = false;
  bool malformed = false;  // a reply with its ID could not be read
  DnsReply reply;
};

// Why the questions without an answer have none.
struct Ending {
  std::string unreachable;  // this computer cannot send to the server: why
  bool portClosed = false;  // told that nothing listens at the server's port, and no answer came
};

constexpr int kAttempts = 2;

// The answer to a blocked name's question as a leak, or nothing when it is blocked.
std::optional<DnsLeak> Leak(const std::string& name, const Question& question, bool ipv4Blocked,
                            const DnsVerifyOptions& options, const Ending& ending,
                            bool serverAnswered, std::chrono::milliseconds attemptWait) {
  DnsLeak leak;
  leak.name = name;
  const bool aaaa = question.type == kDnsTypeAaaa;
  leak.type = aaaa ? "AAAA" : "A";
  const std::string notInForce = "the blocked names are not in force there (reload the server)";
  const std::string ipv4Only =
      "the server blocks its IPv4 address only: the file in force there does not block IPv6 "
      "(write it again with IPv6 blocking and reload the server)";
  if (question.query.empty()) {
    leak.answer = "not asked";
    leak.cause = Quoted(name) + " is no name a DNS server can be asked for";
    return leak;
  }
  if (!question.answered) {
    leak.answer = question.malformed ? "unreadable answer" : "no answer";
    if (question.malformed) {
      leak.cause = "the server's answer is no well-formed DNS message";
    } else if (!ending.unreachable.empty()) {
      leak.cause = ending.unreachable;
    } else if (ending.portClosed) {
      leak.cause = "nothing answers DNS at " + options.server.address + " port " +
                   std::to_string(options.server.port) +
                   ": this computer was told that the port is closed there";
    } else if (question.attempts >= kAttempts && question.done) {
      leak.cause = std::string(serverAnswered ? "the server did not answer it within "
                                              : "the server did not answer within ") +
                   Seconds(kAttempts * attemptWait);
    } else {
      leak.cause = "no answer within the time limit";
    }
    return leak;
  }
  const DnsReply& reply = question.reply;
  if (reply.truncated) {
    leak.answer = "truncated";
    leak.cause = "the server's answer did not fit into one UDP message";
    return leak;
  }
  if (reply.rcode != 0) {
    leak.answer = DnsRcodeName(reply.rcode);
    switch (reply.rcode) {
      case 2:
        leak.cause = "the server failed to look it up elsewhere: " + notInForce;
        break;
      case 3:
        leak.cause = "the server says that the name does not exist: " + notInForce;
        break;
      case 5:
        leak.cause = "the server refused to answer this computer";
        break;
      default:
        leak.cause = "the server answered with an error";
    }
    return leak;
  }
  const std::string blockedAddress = aaaa ? "::" : "0.0.0.0";
  if (!reply.addresses.empty() &&
      std::all_of(reply.addresses.begin(), reply.addresses.end(),
                  [&](const std::string& address) { return address == blockedAddress; })) {
    return std::nullopt;
  }
  if (reply.addresses.empty()) {
    leak.answer = "NODATA";
    leak.cause = aaaa && ipv4Blocked ? ipv4Only : "the server has no address for it: " + notInForce;
    return leak;
  }
  for (const std::string& address : reply.addresses) {
    leak.answer += (leak.answer.empty() ? "" : ", ") + address;
  }
  leak.cause =
      aaaa && ipv4Blocked ? ipv4Only : "the server answers it from elsewhere: " + notInForce;
  return leak;
}

}  // namespace

bool ParseDnsServerAddress(std::string_view text, DnsServerAddress& out, std::string& error) {
  std::optional<std::string> address;
  std::optional<std::uint16_t> port = 53;
  const std::size_t hash = text.find('#');
  if (text.starts_with('[')) {
    // [IPv6]:PORT
    const std::size_t close = text.find(']');
    if (close != std::string_view::npos && text.substr(close + 1).starts_with(':')) {
      address = AddressLiteral(text.substr(1, close - 1), AF_INET6);
      port = Port(text.substr(close + 2));
    }
  } else if (hash != std::string_view::npos) {
    address = AnyAddressLiteral(text.substr(0, hash));
    port = Port(text.substr(hash + 1));
  } else if (std::count(text.begin(), text.end(), ':') == 1) {
    // IPv4:PORT
    const std::size_t colon = text.find(':');
    address = AddressLiteral(text.substr(0, colon), AF_INET);
    port = Port(text.substr(colon + 1));
  } else {
    address = AnyAddressLiteral(text);
  }
  if (!address) {
    error = Quoted(text) +
            " is no DNS server address: give an IPv4 or IPv6 address, with a port after it as "
            "ADDRESS#PORT, IPv4:PORT or [IPv6]:PORT";
    return false;
  }
  if (!port) {
    error = Quoted(text) + " has no port from 1 to 65535";
    return false;
  }
  out.address = *address;
  out.port = *port;
  return true;
}

std::string EncodeDnsQuery(std::uint16_t id, std::string_view name, std::uint16_t type) {
  if (name.ends_with('.')) {
    name.remove_suffix(1);
  }
  if (name.empty() || name.size() > 253) {
    return {};
  }
  std::string message;
  message.reserve(12 + name.size() + 2 + 4);
  Put16(message, id);
  Put16(message, 0x0100);  // a standard query, recursion desired
  Put16(message, 1);       // one question
  Put16(message, 0);
  Put16(message, 0);
  Put16(message, 0);
  std::size_t start = 0;
  for (;;) {
    const std::size_t dot = std::min(name.find('.', start), name.size());
    const std::string_view label = name.substr(start, dot - start);
    if (label.empty() || label.size() > 63) {
      return {};
    }
    message += static_cast<char>(label.size());
    message += label;
    if (dot == name.size()) {
      break;
    }
    start = dot + 1;
  }
  message += '\0';
  Put16(message, type);
  Put16(message, 1);  // class IN
  return message;
}

bool DecodeDnsReply(std::string_view message, DnsReply& reply) {
  Reader reader(message);
  std::uint16_t flags = 0;
  std::uint16_t counts[4] = {};
  if (!reader.U16(reply.id) || !reader.U16(flags) || !reader.U16(counts[0]) ||
      !reader.U16(counts[1]) || !reader.U16(counts[2]) || !reader.U16(counts[3])) {
    return false;
  }
  const bool response = (flags & 0x8000) != 0;
  const int opcode = flags >> 11 & 0xf;
  reply.truncated = (flags & 0x0200) != 0;
  reply.rcode = flags & 0xf;
  reply.addresses.clear();
  std::uint16_t klass = 0;
  if (!response || opcode != 0 || counts[0] != 1 || !reader.Name(reply.name) ||
      !reader.U16(reply.type) || !reader.U16(klass) || klass != 1) {
    return false;
  }
  if (reply.truncated) {
    return true;  // what follows may be cut off; a truncated answer is not used
  }
  std::vector<Record> answers(counts[1]);
  for (Record& record : answers) {
    if (!ReadRecord(message, reader, &record)) {
      return false;
    }
  }
  for (int section = 2; section < 4; ++section) {
    for (std::uint16_t i = 0; i < counts[section]; ++i) {
      if (!ReadRecord(message, reader, nullptr)) {
        return false;
      }
    }
  }
  // The CNAME chain from the question's name; a chain without an end has no addresses.
  std::string name = reply.name;
  constexpr int kMaxChain = 16;
  int links = 0;
  for (;;) {
    const auto next = std::find_if(answers.begin(), answers.end(), [&](const Record& record) {
      return record.type == kDnsTypeCname && record.owner == name;
    });
    if (next == answers.end()) {
      break;
    }
    if (++links > kMaxChain) {
      return true;
    }
    name = next->target;
  }
  for (const Record& record : answers) {
    if (record.type == reply.type && (record.type == kDnsTypeA || record.type == kDnsTypeAaaa) &&
        record.owner == name) {
      reply.addresses.push_back(AddressText(record.address));
    }
  }
  return true;
}

std::string DnsRcodeName(int rcode) {
  static constexpr const char* kNames[] = {"NOERROR", "FORMERR", "SERVFAIL", "NXDOMAIN",
                                           "NOTIMP",  "REFUSED", "YXDOMAIN", "YXRRSET",
                                           "NXRRSET", "NOTAUTH", "NOTZONE"};
  if (rcode >= 0 && rcode < static_cast<int>(std::size(kNames))) {
    return kNames[rcode];
  }
  return "RCODE " + std::to_string(rcode);
}

DnsVerifyReport VerifyOnServer(const std::vector<std::string>& blocked,
                               const std::vector<std::string>& control,
                               const DnsVerifyOptions& options) {
  const Clock::time_point start = Clock::now();
  const Clock::time_point deadline = start + options.timeLimit;
  // Each question is asked again after a third of the time (2 s at most), and given up after as
  // long again: a question the server drops holds its place in the window no longer than that.
  const std::chrono::milliseconds attemptWait = std::clamp(
      options.timeLimit / 3, std::chrono::milliseconds(1), std::chrono::milliseconds(2000));

  // The questions: A (and AAAA) of each blocked name in turn, then A of each control name.
  const std::uint16_t typesPerName = options.ipv6 ? 2 : 1;
  std::vector<Question> questions;
  questions.reserve(blocked.size() * typesPerName + control.size());
  const auto add = [&](const std::string& name, std::uint16_t type) {
    Question& question = questions.emplace_back();
    question.query = EncodeDnsQuery(0, name, type);
    question.key = NameKey(name);
    question.type = type;
    question.done = question.query.empty();
  };
  for (const std::string& name : blocked) {
    add(name, kDnsTypeA);
    if (options.ipv6) {
      add(name, kDnsTypeAaaa);
    }
  }
  for (const std::string& name : control) {
    add(name, kDnsTypeA);
  }
  std::size_t open = std::count_if(questions.begin(), questions.end(),
                                   [](const Question& question) { return !question.done; });

  DnsVerifyReport report;
  Ending ending;
  sockaddr_storage server{};
  socklen_t serverLength = 0;
  auto* v4 = reinterpret_cast<sockaddr_in*>(&server);
  auto* v6 = reinterpret_cast<sockaddr_in6*>(&server);
  if (::inet_pton(AF_INET, options.server.address.c_str(), &v4->sin_addr) == 1) {
    v4->sin_family = AF_INET;
    v4->sin_port = htons(options.server.port);
    serverLength = sizeof *v4;
  } else if (::inet_pton(AF_INET6, options.server.address.c_str(), &v6->sin6_addr) == 1) {
    v6->sin6_family = AF_INET6;
    v6->sin6_port = htons(options.server.port);
    serverLength = sizeof *v6;
  }
  platform::UniqueFd socket;
  if (open > 0) {
    if (serverLength == 0) {
      ending.unreachable = Quoted(options.server.address) + " is no server address";
    } else {
      socket.Reset(::socket(server.ss_family, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
      // Room for the answers to a whole window that come while this thread is not reading.
      const int receiveBuffer = 1 << 20;
      if (socket.Valid()) {
        ::setsockopt(socket.Get(), SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
      }
      if (!socket.Valid() ||
          ::connect(socket.Get(), reinterpret_cast<const sockaddr*>(&server), serverLength) != 0) {
        ending.unreachable = "this computer cannot send to " + options.server.address + " port " +
                             std::to_string(options.server.port) + ": " + std::strerror(errno);
      }
    }
  }

  // The question of each ID in flight, -1 for none.
  std::vector<std::int32_t> byId(65536, -1);
  // Questions sent, with when their wait ends, in that order (answered ones are passed over).
  std::deque<std::pair<std::size_t, Clock::time_point>> waiting;
  // Questions to send again, once the socket takes them.
  std::deque<std::size_t> again;
  std::size_t next = 0;      // the next question never sent
  std::size_t inFlight = 0;  // questions sent and neither answered nor given up
  std::optional<Clock::time_point> refusedAt;
  RandomIds ids;
  std::string buffer(65536, '\0');

  const auto finish = [&](std::size_t index) {
    Question& question = questions[index];
    question.done = true;
    byId[question.id] = -1;
    --inFlight;
    --open;
  };
  // Sends a question: true when it went (or cannot go: ending says why), false to try later.
  const auto send = [&](std::size_t index, Clock::time_point now) {
    Question& question = questions[index];
    question.query[0] = static_cast<char>(question.id >> 8);
    question.query[1] = static_cast<char>(question.id & 0xff);
    for (int tries = 0; tries < 2; ++tries) {
      if (::send(socket.Get(), question.query.data(), question.query.size(), 0) >= 0) {
        report.asked += question.attempts == 0;
        ++question.attempts;
        waiting.emplace_back(index, now + attemptWait);
        return true;
      }
      if (errno == ECONNREFUSED) {
        // The refusal of an earlier datagram, reported here; this one was not sent.
        refusedAt = refusedAt.value_or(now);
        continue;
      }
      if (errno == EAGAIN || errno == EWOULDBLOCK || errno == ENOBUFS || errno == EINTR) {
        return false;
      }
      ending.unreachable = "this computer cannot send to " + options.server.address + " port " +
                           std::to_string(options.server.port) + ": " + std::strerror(errno);
      return true;
    }
    return false;
  };

  while (open > 0 && ending.unreachable.empty()) {
    const Clock::time_point now = Clock::now();
    if (now >= deadline) {
      break;
    }
    if (refusedAt && !report.serverAnswered && now >= *refusedAt + attemptWait) {
      ending.portClosed = true;
      break;
    }
    // Waits that have ended: ask once more, or give up.
    while (!waiting.empty() && waiting.front().second <= now) {
      const std::size_t index = waiting.front().first;
      waiting.pop_front();
      if (questions[index].done) {
        continue;
      }
      if (questions[index].attempts < kAttempts) {
        again.push_back(index);
      } else {
        finish(index);
      }
    }
    // Send what is due, then new questions while the window has room.
    bool blockedSend = false;
    while (!again.empty() && ending.unreachable.empty()) {
      if (!send(again.front(), now)) {
        blockedSend = true;
        break;
      }
      again.pop_front();
    }
    while (!blockedSend && inFlight < kDnsQueryWindow && next < questions.size() &&
           ending.unreachable.empty()) {
      Question& question = questions[next];
      if (question.done) {
        ++next;
        continue;
      }
      if (question.attempts == 0 && byId[question.id] != static_cast<std::int32_t>(next)) {
        do {
          question.id = ids.Next();
        } while (byId[question.id] >= 0);
        byId[question.id] = static_cast<std::int32_t>(next);
        ++inFlight;
      }
      if (!send(next, now)) {
        blockedSend = true;
        break;
      }
      ++next;
    }
    if (!ending.unreachable.empty()) {
      break;
    }

    // Wait for answers until the next wait ends, or for room to send.
    Clock::time_point wakeUp = deadline;
    if (!waiting.empty()) {
      wakeUp = std::min(wakeUp, waiting.front().second);
    }
    if (refusedAt && !report.serverAnswered) {
      wakeUp = std::min(wakeUp, *refusedAt + attemptWait);
    }
    const auto timeout = std::chrono::ceil<std::chrono::milliseconds>(wakeUp - Clock::now());
    pollfd poller{socket.Get(), static_cast<short>(POLLIN | (blockedSend ? POLLOUT : 0)), 0};
    if (::poll(&poller, 1, static_cast<int>(std::max<std::int64_t>(timeout.count(), 0))) < 0 &&
        errno != EINTR) {
      ending.unreachable = std::string("waiting for the server failed: ") + std::strerror(errno);
      break;
    }

    // Take every answer that has come.
    for (;;) {
      const ssize_t n = ::recv(socket.Get(), buffer.data(), buffer.size(), 0);
      if (n < 0) {
        if (errno == ECONNREFUSED) {
          refusedAt = refusedAt.value_or(Clock::now());
          continue;
        }
        if (errno == EINTR) {
          continue;
        }
        break;
      }
      const std::string_view message(buffer.data(), static_cast<std::size_t>(n));
      if (message.size() < 2) {
        continue;
      }
      const auto id = static_cast<std::uint16_t>(static_cast<std::uint8_t>(message[0]) << 8 |
                                                 static_cast<std::uint8_t>(message[1]));
      const std::int32_t index = byId[id];
      if (index < 0) {
        continue;
      }
      Question& question = questions[static_cast<std::size_t>(index)];
      DnsReply reply;
      if (!DecodeDnsReply(message, reply)) {
        question.malformed = true;
        continue;
      }
      if (reply.name != question.key || reply.type != question.type) {
        continue;  // an answer to another question
      }
      report.serverAnswered = true;
      question.answered = true;
      question.reply = std::move(reply);
      finish(static_cast<std::size_t>(index));
    }
  }

  // What the server answered, in the order of the names.
  std::size_t at = 0;
  for (const std::string& name : blocked) {
    bool ipv4Blocked = false;
    for (std::uint16_t i = 0; i < typesPerName; ++i, ++at) {
      std::optional<DnsLeak> leak = Leak(name, questions[at], ipv4Blocked, options, ending,
                                         report.serverAnswered, attemptWait);
      if (i == 0) {
        ipv4Blocked = !leak;
      }
      if (leak) {
        report.leaks.push_back(std::move(*leak));
      }
    }
  }
  for (const std::string& name : control) {
    const Question& question = questions[at++];
    const DnsReply& reply = question.reply;
    const bool resolved =
        question.answered && !reply.truncated && reply.rcode == 0 &&
        std::any_of(reply.addresses.begin(), reply.addresses.end(),
                    [](const std::string& address) { return address != "0.0.0.0"; });
    if (resolved) {
      continue;
    }
    std::string answer;
    if (question.answered && reply.rcode == 0 && !reply.truncated && !reply.addresses.empty()) {
      answer = "0.0.0.0 (blocked)";
    } else {
      // The same words as a blocked name's answer.
      answer =
          Leak(name, question, false, options, ending, report.serverAnswered, attemptWait)->answer;
    }
    report.notResolved.push_back(name + ": " + answer);
  }
  return report;
}
