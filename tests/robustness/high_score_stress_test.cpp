// Many copies of the game saving best scores into one folder at once, some of
// them killed in the middle of a save. The stored record must end as the
// highest score whose save was seen to finish (or a higher one whose save was
// killed after its file was already in place), never lower and never a number
// nobody saved; what killed saves leave is cleared by the next save, and
// nothing else in the folder is touched.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "high_score.h"
#include "test_files.h"

namespace fs = std::filesystem;

namespace {

constexpr int ROUNDS = 20;
constexpr int WORKERS = 6;
constexpr int SAVES_PER_WORKER = 25;
constexpr int SCORES_PER_ROUND = 1000;
constexpr std::uint32_t SEED = 20261211;

// What a worker tells the test around each save. Eight bytes, so every
// message reaches the pipe whole.
enum class Event : std::int32_t { STARTED, FINISHED };
struct Message {
    Event event;
    std::int32_t score;
};

[[noreturn]] void RunWorker(const fs::path &file, std::uint32_t seed, int round, int out) {
    std::mt19937 random(seed);
    // Most scores climb through the round, so the copies race to store
    // records; the others are anywhere up to this round's best, so many
    // saves find a higher record already stored.
    std::bernoulli_distribution climbing(0.7);
    std::uniform_int_distribution<int> step(0, SCORES_PER_ROUND / SAVES_PER_WORKER - 1);
    std::uniform_int_distribution<int> anywhere(0, (round + 1) * SCORES_PER_ROUND);
    for (int i = 0; i < SAVES_PER_WORKER; i++) {
        const int climb = round * SCORES_PER_ROUND + i * (SCORES_PER_ROUND / SAVES_PER_WORKER);
        const int score = climbing(random) ? climb + step(random) : anywhere(random);
        const Message started{Event::STARTED, score};
        if (write(out, &started, sizeof started) != sizeof started) {
            _exit(1);
        }
        SaveHighScore(file.c_str(), score);
        const Message finished{Event::FINISHED, score};
        if (write(out, &finished, sizeof finished) != sizeof finished) {
            _exit(1);
        }
    }
    _exit(0);
}

struct Worker {
    pid_t pid = -1;
    int messages = -1;
    int startsBeforeKill = 0;  // 0: never killed
    long killDelayNanoseconds = 0;
    bool killed = false;
    int started = 0;
    bool inFlight = false;  // a save started and not seen finished
    int inFlightScore = 0;
};

class HighScoreStressTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dir = MakeTempFolder("coilrush-stress");
        ASSERT_FALSE(dir.empty());
        file = dir / "highscore.txt";
        errors = std::tmpfile();
        ASSERT_NE(errors, nullptr);
        // Bystanders: the player's other files, one looking much like ours.
        WriteFile(dir / "notes.txt", "level 3 is hard\n");
        WriteFile(dir / ".highscore.txt.old", "123");
        fs::create_directory(dir / "saves");
        WriteFile(dir / "saves" / "slot1", "x");
    }
    void TearDown() override {
        fs::remove_all(dir);
        if (errors != nullptr) {
            std::fclose(errors);
        }
    }

    void ExpectBystandersUntouched() {
        EXPECT_EQ(ReadFile(dir / "notes.txt"), "level 3 is hard\n");
        EXPECT_EQ(ReadFile(dir / ".highscore.txt.old"), "123");
        EXPECT_EQ(ReadFile(dir / "saves" / "slot1"), "x");
        EXPECT_EQ(std::distance(fs::directory_iterator(dir / "saves"), fs::directory_iterator()),
                  1);
    }

    // Names in the folder other than the record and the bystanders.
    std::set<std::string> Leftovers() {
        const std::set<std::string> expected = {"highscore.txt", "notes.txt", ".highscore.txt.old",
                                                "saves"};
        std::set<std::string> extra;
        for (const fs::directory_entry &entry : fs::directory_iterator(dir)) {
            const std::string name = entry.path().filename().string();
            if (expected.count(name) == 0) {
                extra.insert(name);
            }
        }
        return extra;
    }

    Worker StartWorker(std::uint32_t seed, int round) {
        Worker worker;
        int fds[2];
        if (pipe(fds) != 0) {
            ADD_FAILURE() << "no pipe";
            return worker;
        }
        std::fflush(nullptr);
        worker.pid = fork();
        if (worker.pid == 0) {
            close(fds[0]);
            dup2(fileno(errors), STDERR_FILENO);
            RunWorker(file, seed, round, fds[1]);
        }
        close(fds[1]);
        worker.messages = fds[0];
        return worker;
    }

    // Reads one message from worker; false at its end.
    bool Receive(Worker &worker) {
        Message message{};
        if (read(worker.messages, &message, sizeof message) != sizeof message) {
            return false;
        }
        if (message.event == Event::FINISHED) {
            worker.inFlight = false;
            confirmedBest = std::max(confirmedBest, message.score);
            return true;
        }
        worker.started++;
        worker.inFlight = true;
        worker.inFlightScore = message.score;
        if (worker.started == worker.startsBeforeKill) {
            const timespec pause{0, worker.killDelayNanoseconds};
            nanosleep(&pause, nullptr);
            kill(worker.pid, SIGKILL);
            worker.killed = true;
        }
        return true;
    }

    // Lets every worker run to its end or its kill.
    void DrainAndReap(std::vector<Worker> &workers) {
        for (bool anyOpen = true; anyOpen;) {
            std::vector<pollfd> waiting;
            for (const Worker &worker : workers) {
                waiting.push_back({worker.messages, POLLIN, 0});
            }
            ASSERT_GT(poll(waiting.data(), waiting.size(), -1), 0);
            anyOpen = false;
            for (std::size_t i = 0; i < workers.size(); i++) {
                if (workers[i].messages < 0) {
                    continue;
                }
                if (waiting[i].revents != 0 && !Receive(workers[i])) {
                    close(workers[i].messages);
                    workers[i].messages = -1;
                    continue;
                }
                anyOpen = true;
            }
        }
        for (const Worker &worker : workers) {
            int status = 0;
            ASSERT_EQ(waitpid(worker.pid, &status, 0), worker.pid);
            const bool exited = WIFEXITED(status) && WEXITSTATUS(status) == 0;
            const bool killedBySignal = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
            EXPECT_TRUE(exited || (worker.killed && killedBySignal)) << "status " << status;
        }
    }

    // The record is one whole number: the confirmed best, or a higher score
    // of a save that was killed after putting its file in place.
    void ExpectRecord(const std::vector<Worker> &workers, int round) {
        std::set<int> killedInFlight;
        for (const Worker &worker : workers) {
            if (worker.killed && worker.inFlight) {
                killedInFlight.insert(worker.inFlightScore);
            }
        }
        const std::string stored = ReadFile(file);
        int value = INT_MIN;
        ASSERT_TRUE(ParseHighScore(stored.data(), stored.size(), value)) << "round " << round;
        EXPECT_EQ(stored, std::to_string(value)) << "round " << round << ": not one whole number";
        EXPECT_GE(value, confirmedBest) << "round " << round << ": a finished record was lost";
        if (value != confirmedBest) {
            killedRecords++;
            EXPECT_EQ(killedInFlight.count(value), 1u)
                << "round " << round << ": " << value << " was never saved";
        }
        confirmedBest = std::max(confirmedBest, value);
    }

    // A killed save may leave the lock file and its own temporary file; the
    // save holding the lock clears the temporary, so there is at most one.
    void ExpectLeftoversOfKilledSavesOnly(int round) {
        int temporaries = 0;
        leftoversSeen += static_cast<int>(Leftovers().size());
        for (const std::string &name : Leftovers()) {
            const bool isTemporary = name.size() == std::string(".highscore.txt.").size() + 6 &&
                                     name.rfind(".highscore.txt.", 0) == 0;
            temporaries += isTemporary ? 1 : 0;
            EXPECT_TRUE(isTemporary || name == "highscore.txt.lock")
                << "round " << round << ": " << name;
        }
        EXPECT_LE(temporaries, 1) << "round " << round;
    }

    fs::path dir;
    fs::path file;
    std::FILE *errors = nullptr;
    int confirmedBest = INT_MIN;
    int leftoversSeen = 0;
    int killedRecords = 0;
};

TEST_F(HighScoreStressTest, ConcurrentSavesWithKillsKeepTheHighestFinishedRecord) {
    std::mt19937 plan(SEED);
    std::uniform_int_distribution<int> killAt(1, SAVES_PER_WORKER);
    std::uniform_int_distribution<long> killDelay(0, 300'000);
    std::bernoulli_distribution killThisOne(0.6);
    int kills = 0;
    for (int round = 0; round < ROUNDS; round++) {
        std::vector<Worker> workers;
        for (int w = 0; w < WORKERS; w++) {
            const std::uint32_t seed = SEED + static_cast<std::uint32_t>(round * WORKERS + w);
            Worker worker = StartWorker(seed, round);
            ASSERT_GT(worker.pid, 0);
            // Worker 0 always finishes, so every round has finished saves.
            if (w > 0 && killThisOne(plan)) {
                worker.startsBeforeKill = killAt(plan);
                worker.killDelayNanoseconds = killDelay(plan);
            }
            workers.push_back(worker);
        }
        DrainAndReap(workers);
        for (const Worker &worker : workers) {
            kills += worker.killed ? 1 : 0;
        }
        ExpectRecord(workers, round);
        ExpectLeftoversOfKilledSavesOnly(round);
        ExpectBystandersUntouched();
    }
    EXPECT_GT(kills, 0) << "the plan killed nobody, so the test tested nothing";

    // One more save, lower than the record: it changes nothing but clears
    // whatever the killed saves left.
    const std::string record = ReadFile(file);
    SaveHighScore(file.c_str(), 0);
    EXPECT_EQ(ReadFile(file), record);
    const std::set<std::string> left = Leftovers();
    EXPECT_TRUE(left.empty()) << left.size() << " files left, the first " << *left.begin();
    ExpectBystandersUntouched();

    std::fflush(errors);
    std::rewind(errors);
    std::string messages;
    for (int c = std::fgetc(errors); c != EOF; c = std::fgetc(errors)) {
        messages += static_cast<char>(c);
    }
    EXPECT_EQ(messages, "") << "no save may fail for want of the lock or anything else";
    std::printf(
        "%d rounds of %d copies, %d kills; %d files left by killed saves, %d records "
        "stored by a save killed after its rename; record %s\n",
        ROUNDS, WORKERS, kills, leftoversSeen, killedRecords, record.c_str());
}

}  // namespace
