// live_test.cpp: stopngo run on inputs that do not wait, and on several at once.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "program.h"
#include "support/failure_text.h"
#include "support/squares.h"

namespace stopngo::test {
namespace {

std::string LumaVideo(int frames) {
  std::string video;
  for (int i = 0; i < frames; ++i) video += Squares(800, 480, i, 2 * i);
  return video;
}

constexpr const char* kLumaInput = " --raw 800x480 --rate 0 ";

/// A camera of raw luma, which a shell plays: `camera` is its pipe, `three` a function that sends three frames through
/// it, slowly enough for each to be taken, `status` the status.
class LiveTest : public testing::Test {
 protected:
  LiveTest() {
    for (int i = 0; i < 3; ++i) (void)folder_.File("frame" + std::to_string(i), Squares(800, 480, i, 2 * i));
    prelude_ = "cd " + folder_ / "" +
               "; mkfifo camera; three() { for i in 0 1 2; do cat frame$i >&3; sleep 0.1; done; }; "
               "until_status() { for i in $(seq 1000); do grep -q \"$1\" "
               "status && return; sleep 0.02; done; }; " STOPNGO_PROGRAM
               " run camera --live --status status" +
               std::string(kLumaInput);
  }

  /// options: of the run. play: what happens to the camera meanwhile, and what is done about the run, which is $!.
  CommandResult Play(const std::string& options, const std::string& play) {
    return Shell(prelude_ + options + " & " + play + "; wait $!; echo code $?");
  }

  [[nodiscard]] nlohmann::json Status() const {
    return nlohmann::json::parse(ReadFile(folder_ / "status")).at("inputs").at(0);
  }

  TemporaryFolder folder_;
  std::string prelude_;
};

// The pipe has a reader besides, so that what is written while the camera is closed waits for it.
TEST_F(LiveTest, ACameraThatStallsIsOpenedAnewAndTold) {
  const CommandResult result = Play("--no-weights --silence 0.5 --json",
                                    "exec 3<>camera; three; until_status '\"troubles\":1'; three; "
                                    "until_status '\"frames\":6'; kill -TERM $!");
  ExpectWords(result.out, {"code 143", "\"cut_short\":\"SIGTERM\"", "\"when\":\"20"});
  ExpectWords(result.err,
              {"camera: no frame for 0.5 s; opened anew in 0.5 s\n", "800 x 480: opened again\n"});
  const nlohmann::json status = Status();
  EXPECT_EQ(status.at("input"), "camera");
  EXPECT_EQ(status.at("state"), "ended");
  EXPECT_EQ(status.at("frames"), 6);
  EXPECT_EQ(status.at("handed_over").get<int>() + status.at("dropped").get<int>(), 6);
  EXPECT_GE(status.at("reconnects"), 1);
  EXPECT_GT(status.at("age_ms").at("largest"), 0);
  EXPECT_EQ(ReadFile(folder_ / "status").find('\n'), ReadFile(folder_ / "status").size() - 1) << "one line";
}

TEST_F(LiveTest, SettingsAreReadAnewAndBadOnesChangeNothing) {
  (void)folder_.File("car.toml", "no-weights = true\nthreshold = 0.9\n");
  (void)folder_.File("next.toml", "no-weights = true\nthreshold = 0.1\ntime-leaving = 0\n");
  (void)folder_.File("bad.toml", "threshold = \"high\"\n");
  const CommandResult result =
      Play("--config car.toml --log 1",
           "exec 3>camera; three; "
           "until_status '\"frames\":3'; cp bad.toml car.toml; kill -HUP $!; sleep 0.3; three; "
           "until_status '\"frames\":6'; cp next.toml car.toml; kill -HUP $!; sleep 0.3; three; "
           "until_status '\"frames\":9'; kill -INT $!");
  ExpectWords(result.out, {"code 130", "cut short by SIGINT", "(alarm): reported 1 times"});
  ExpectWords(result.err, {"SIGHUP: the old settings go on: ", "car.toml", "threshold",
                           "camera: goes on with the settings as they are now"});
}

// It moves enough for an alarm at the fourth frame.
TEST_F(LiveTest, ACommandIsRunAtAnAlarmAndStopsNothing) {
  const std::string play =
      "exec 3<>camera; three; three; three; until_status '\"frames\":9'; "
      "until_status '\"started\":1'; sleep 0.3; kill -INT $!";
  CommandResult result =
      Play("--no-weights --on-alarm \"sh -c 'cat > alarm.json; echo \\$STOPNGO_INPUT; exit 3'\"", play);
  ExpectWords(result.out, {"code 130", "(alarm): reported 1 times"});
  ExpectWords(result.err, {"camera\n", "exit", "3"});
  const nlohmann::json alarm = nlohmann::json::parse(ReadFile(folder_ / "alarm.json"));
  EXPECT_EQ(alarm.at("type"), "alarm");
  EXPECT_EQ(alarm, Status().at("last_alarm"));
  ExpectRefusal(Stopngo("run a.mp4 --on-alarm /no/such/program"), 2, {"--on-alarm", "/no/such/program"});
  ExpectRefusal(Stopngo("run a.mp4 --on-alarm \"say 'this\""), 2, {"--on-alarm"});
}

// An input by an address is a pipe here, of that name.
TEST_F(LiveTest, APasswordIsUsedAndNowhereShown) {
  std::string prelude =
      "cd " + folder_ / "" + "; mkdir rtsp: kept; ln -s ../camera rtsp:/user:secret@front; ";
  const std::size_t input = prelude_.rfind(" camera --live");
  prelude_.replace(input, 7, " rtsp://user:secret@front --clips kept");
  prelude_ = prelude + prelude_;
  const CommandResult result =
      Play("--no-weights --json --silence 0.5 --on-alarm \"sh -c 'cat; env | grep STOPNGO_INPUT'\"",
           "exec 3<>camera; three; three; three; until_status '\"frames\":9'; until_status '\"started\":1'; "
           "until_status '\"troubles\":1'; kill -INT $!");
  const CommandResult away =
      Shell("cd " + folder_ / "" +
            "; " STOPNGO_PROGRAM
            " run --retries 0 rtsp://user:secret@127.0.0.1:1/ rtsp://user:secret@127.0.0.1:1/ "
            "--status -");
  std::string told = result.out + result.err + away.out + away.err + ReadFile(folder_ / "status");
  for (const auto& file : std::filesystem::directory_iterator(folder_ / "kept")) {
    told += file.path().string();
    if (file.path().extension() == ".json") told += ReadFile(file.path().string());
  }
  ExpectWords(told, {"STOPNGO_INPUT=rtsp://user:***@front", "\"cut_short\":", "no frame for",
                     "rtsp://user:***@127.0.0.1:1/"});
  EXPECT_EQ(told.find("secret"), std::string::npos) << told;
}

/// What systemd would listen at.
class Listener {
 public:
  explicit Listener(const std::string& path) : socket_(socket(AF_UNIX, SOCK_DGRAM, 0)) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::copy(path.begin(), path.end(), address.sun_path);
    EXPECT_EQ(bind(socket_, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
  }
  ~Listener() { close(socket_); }
  Listener(const Listener&) = delete;
  Listener& operator=(const Listener&) = delete;

  [[nodiscard]] std::vector<std::string> Heard() const {
    std::vector<std::string> lines;
    std::array<char, 4096> text{};
    for (;;) {
      const ssize_t count = recv(socket_, text.data(), text.size(), MSG_DONTWAIT);
      if (count < 0) return lines;
      lines.emplace_back(text.data(), static_cast<std::size_t>(count));
    }
  }

 private:
  int socket_;
};

TEST_F(LiveTest, TheServiceManagerHearsThatItLives) {
  const Listener listener(folder_ / "notify");
  prelude_ = "export WATCHDOG_USEC=5000000 NOTIFY_SOCKET=" + folder_ / "notify" + "; " + prelude_;
  const CommandResult result =
      Play("--no-weights", "exec 3>camera; three; until_status '\"frames\":3'; kill -INT $!");
  ExpectWords(result.out, {"code 130"});
  const std::vector<std::string> heard = listener.Heard();
  ASSERT_GE(heard.size(), 4U);
  EXPECT_EQ(heard.front(), "READY=1");
  EXPECT_EQ(heard.back(), "STOPPING=1");
  EXPECT_GE(std::count(heard.begin(), heard.end(), "WATCHDOG=1"), 1);
  EXPECT_GE(std::count(heard.begin(), heard.end(), "STATUS=camera: running, decision none"), 1);
}

// A camera that is not there yet is waited for; one that is asked for what there is not ends the run.
TEST_F(LiveTest, WhatCannotBeOpenedIsTriedAsOftenAsWanted) {
  const CommandResult tried = Stopngo("run gone.raw --live --raw 800x480 --no-weights --retries 1");
  EXPECT_EQ(tried.exit_code, 1);
  EXPECT_EQ(tried.err,
            "stopngo: gone.raw: No such file or directory; opened anew in 0.5 s\n"
            "stopngo: gone.raw: No such file or directory\n");
  ExpectRefusal(Stopngo("run gone.raw --live --raw 800x480 --weights gone.bin"), 1, {"gone.bin"});
}

TEST(SeveralInputsTest, EachIsTheSameAsAloneAndABadOneStopsOnlyItself) {
  const TemporaryFolder folder;
  const std::string a = folder.File("a.raw", LumaVideo(12));
  const std::string b = folder.File("b.raw", LumaVideo(7));
  const std::string options = std::string(kLumaInput) + "--no-weights --json ";
  const auto told_of = [](const std::string& out, const std::string& input) {
    std::vector<std::string> lines;
    std::istringstream stream(out);
    for (std::string line; std::getline(stream, line);) {
      nlohmann::json object = nlohmann::json::parse(line);
      if (object.contains("input") && object.at("input") != input) continue;
      object.erase("input");
      object.erase("write_ns");
      lines.push_back(object.dump());
    }
    return lines;
  };
  const auto run = [&options](const std::string& inputs) { return Stopngo("run " + inputs + options); };
  const CommandResult both = run(a + " " + b);
  EXPECT_EQ(both.exit_code, 0) << both.err;
  for (const std::string& input : {a, b}) {
    const std::vector<std::string> alone = told_of(run(input).out, input);
    EXPECT_FALSE(alone.empty());
    EXPECT_EQ(told_of(both.out, input), alone);
  }
  const CommandResult bad = run("--jobs 1 " + folder / "gone.raw" + " " + a);
  EXPECT_EQ(bad.exit_code, 1);
  ExpectWords(bad.err, {"gone.raw: No such file", "stopngo: 1 of 2 inputs failed\n"});
  EXPECT_EQ(told_of(bad.out, a), told_of(both.out, a));
}

}  // namespace
}  // namespace stopngo::test
