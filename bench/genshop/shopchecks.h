#pragma once
#include <cstdint>
#include <string>
#include <vector>

// The rules a generated shop keeps: every stored total equals its history,
// stock never goes below zero, documents carry well-formed numbers. Each rule
// is one statement that returns the rows breaking it, so that a failing check
// shows what is wrong.
namespace zv::bench
{

struct ConsistencyRule {
    const char *name;
    const char *sql;
};

const std::vector<ConsistencyRule> &consistencyRules();

struct RuleOutcome {
    std::string name;
    std::int64_t violations = 0;      // rows returned
    std::vector<std::string> samples; // the first few, one text per row
    double seconds = 0;
    std::string error; // set when the statement itself failed
};

// Runs the rules on the file (opened read-only): every rule, or those whose
// name starts with onlyPrefix; at most maxSamples rows of each are kept.
std::vector<RuleOutcome> CheckShop(const std::string &file, int maxSamples = 5, const std::string &onlyPrefix = {});

} // namespace zv::bench
