// The simulated digital I/O boards behind the library: sixteen independent
// boards answering every call as a real board would, with faults on demand
// and a log of every call.
#include "platform/selvik/sim/call_log.h"
#include "platform/selvik/sim/fault_table.h"
#include "platform/selvik/sim/make_simulator.h"
#include "platform/selvik/sim/sim_board.h"

#include "platform/seams/clock.h"

#include <array>
#include <cstdlib>
#include <cstring>
#include <optional>

namespace selvik::sim {

namespace {

// Driver calls all go through dispatch, which stamps, faults and logs them. The control methods
// work on the boards, faults and log directly, so they leave no record themselves. Presence is
// kept in present_, apart from the board's own state in boards_.
class SimulatorImpl final : public Simulator {
public:
    SimulatorImpl() { reset(); }

    // --- Driver -------------------------------------------------------------

    int32_t open(int32_t board) override
    {
        return dispatch("Vexo_DIO_Open", board, {}, [&](CallRecord&) -> int32_t {
            // The range check must come first, as it keeps present_ from being indexed out of
            // bounds.
            if (!boardAt(board) || !present_[size_t(board)])
                return -1;
            boardAt(board)->open();
            return 0;
        });
    }

    int32_t input(int32_t board, int32_t* value) override
    {
        return dispatch("Vexo_DIO_Input", board, {}, [&](CallRecord& rec) -> int32_t {
            SimBoard* b = opened(board);
            if (!b || !value)
                return -1;
            *value = b->input();
            // The value read joins the logged arguments, so the log shows what the caller
            // received. A failed or faulted call logs none.
            rec.args.push_back(*value);
            return 0;
        });
    }

    int32_t output(int32_t board, int32_t bits, int32_t timeMs) override
    {
        return dispatch("Vexo_DIO_Output", board, {bits, timeMs}, [&](CallRecord& rec) -> int32_t {
            SimBoard* b = opened(board);
            if (!b || timeMs < 0)
                return -1;
            // rec.timeMs is the moment of the call and plain timeMs the caller's argument. Using
            // the record's stamp instead of a second clock reading keeps board and log agreed on
            // when the call happened.
            b->setOutput(rec.timeMs, bits, timeMs);
            return 0;
        });
    }

    int32_t resetOutput(int32_t board, int32_t bits) override
    {
        return dispatch("Vexo_DIO_Reset_Output", board, {bits}, [&](CallRecord& rec) -> int32_t {
            SimBoard* b = opened(board);
            if (!b)
                return -1;
            b->resetOutput(rec.timeMs, bits);
            return 0;
        });
    }

    // --- Simulator ------------------------------------------------------------

    void reset() override
    {
        boards_ = {};
        present_.fill(true);
        present_[0] = false;
        faults_.clear();
        log_.clear();
        // Presets go on after the boards are replaced, which would wipe them, and in the order
        // written: with FF,3:0F board 3 is set to 0xFF first and to 0x0F after.
        for (const auto& [board, bits] : inputPresets(std::getenv("SELVIK_SIM_INPUT"))) {
            for (int32_t b = 1; b <= kBoards; ++b)
                if (board == kEveryBoard || board == b)
                    boards_[size_t(b)].setInput(bits);
        }
    }

    void setBoardPresent(int32_t board, bool present) override
    {
        // Only the flag changes, so a board taken away while open is still open when it returns,
        // without another open() call.
        if (boardAt(board))
            present_[size_t(board)] = present;
    }

    void setInputBits(int32_t board, int32_t bits) override
    {
        if (SimBoard* b = boardAt(board))
            b->setInput(bits);
    }

    void injectFault(int32_t board, const std::string& function, FaultKind kind, bool once) override
    {
        faults_.add(board, function, kind, once);
    }
    void clearFaults() override { faults_.clear(); }

    const std::vector<CallRecord>& calls() const override { return log_.records(); }
    void clearCalls() override { log_.clear(); }
    std::vector<std::string> callNames(int32_t board) const override { return log_.names(board); }
    int callCount(const std::string& function) const override { return log_.count(function); }

    // Tells the board's own open state even while it is marked absent, when driver calls to it
    // fail. Numbers outside 1 to kBoards give false.
    bool isOpen(int32_t board) const override
    {
        return board >= 1 && board <= kBoards && boards_[size_t(board)].isOpen();
    }
    int32_t inputBits(int32_t board) const override
    {
        return board >= 1 && board <= kBoards ? boards_[size_t(board)].input() : 0;
    }
    int32_t outputBits(int32_t board) override
    {
        SimBoard* b = boardAt(board);
        return b ? b->output(mca::Clock::instance().nowMs()) : 0;
    }

private:
    SimBoard* boardAt(int32_t board)
    {
        return board >= 1 && board <= kBoards ? &boards_[size_t(board)] : nullptr;
    }
    // The board when it is present and open.
    SimBoard* opened(int32_t board)
    {
        SimBoard* b = boardAt(board);
        return b && present_[size_t(board)] && b->isOpen() ? b : nullptr;
    }

    // Runs one library call: applies an injected fault or the body, and logs
    // the call with its result.
    template <class Body>
    int32_t dispatch(const char* name, int32_t board, std::vector<int64_t> args, Body body)
    {
        CallRecord rec{name, board, std::move(args), 0, mca::Clock::instance().nowMs(), false};
        const std::optional<FaultKind> fault = faults_.take(board, name);
        if (fault == FaultKind::Exception) {
            rec.threw = true;
            // Logged before the throw, or the failed call would be missing from the log. Its
            // result stays 0.
            log_.add(std::move(rec));
            throw BoardException(std::string(name) + ": no answer from board " + std::to_string(board));
        }
        // Any other fault gives -1 without running the body, so neither the board nor the caller's
        // output variable changes.
        const int32_t result = fault ? -1 : body(rec);
        rec.result = result;
        log_.add(std::move(rec));
        return result;
    }

    std::array<SimBoard, kBoards + 1> boards_{}; // index = board number; 0 unused
    std::array<bool, kBoards + 1> present_{};
    FaultTable faults_;
    CallLog log_;
};

bool parseHex(const std::string& text, int32_t& out)
{
    // Eight hex digits fill 32 bits exactly, so v cannot overflow. A sign or 0x prefix is refused,
    // and out is left alone on failure.
    if (text.empty() || text.size() > 8)
        return false;
    uint32_t v = 0;
    for (char c : text) {
        int d;
        if (c >= '0' && c <= '9')
            d = c - '0';
        else if (c >= 'a' && c <= 'f')
            d = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F')
            d = c - 'A' + 10;
        else
            return false;
        v = v * 16 + uint32_t(d);
    }
    // The top bit becomes the sign: FFFFFFFF gives -1, with the same bit pattern.
    out = int32_t(v);
    return true;
}

std::string trimmed(const std::string& s)
{
    const size_t a = s.find_first_not_of(" \t");
    // Blank text has to leave here, since substr would throw with a at npos.
    if (a == std::string::npos)
        return {};
    return s.substr(a, s.find_last_not_of(" \t") - a + 1);
}

} // namespace

std::vector<std::pair<int32_t, int32_t>> Simulator::inputPresets(const char* text)
{
    std::vector<std::pair<int32_t, int32_t>> out;
    if (!text)
        return out;
    std::string all(text);
    size_t from = 0;
    // For 0F,3:A0, which has 7 characters, from goes 0, 3, 8 and the loop ends. An empty entry, as
    // after a trailing comma, is still visited, then dropped because parseHex refuses it.
    while (from <= all.size()) {
        size_t comma = all.find(',', from);
        if (comma == std::string::npos)
            comma = all.size();
        const std::string entry = trimmed(all.substr(from, comma - from));
        from = comma + 1;
        const size_t colon = entry.find(':');
        int32_t bits = 0;
        if (colon == std::string::npos) {
            if (parseHex(entry, bits))
                out.emplace_back(kEveryBoard, bits);
            continue;
        }
        const std::string boardText = trimmed(entry.substr(0, colon));
        int32_t board = 0;
        // At most two characters, all digits, keep atoi within range and turn away signs and inner
        // blanks.
        bool digits = !boardText.empty() && boardText.size() <= 2;
        for (char c : boardText)
            digits = digits && c >= '0' && c <= '9';
        if (digits)
            board = std::atoi(boardText.c_str());
        if (digits && board >= 1 && board <= kBoards && parseHex(trimmed(entry.substr(colon + 1)), bits))
            out.emplace_back(board, bits);
    }
    return out;
}

std::unique_ptr<Simulator> makeSimulator() { return std::make_unique<SimulatorImpl>(); }

} // namespace selvik::sim
