// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

#include <optional>

// The topics of one bench in one class: titration/<class>/<bench>/run, …/reading, …/status.
// Class and bench names are letters, digits, "-" and "_" (ASCII), 1 to 64 of them: a name with
// "/", "+", "#" or anything else could address another bench's topic, and is refused.
inline constexpr qsizetype kLongestName = 64;

// Why the name cannot be a class's or a bench's ("what" names it: "class", "bench"); empty when
// it can.
QString nameProblem(const QString& name, const QString& what);
inline bool isValidName(const QString& name)
{
    return nameProblem(name, QString()).isEmpty();
}

struct BenchTopics
{
    QString run;
    QString reading;
    QString status;
};
// The bench's topics; both names must be valid.
BenchTopics benchTopics(const QString& className, const QString& bench);
// Every topic of the class's benches, for the teacher: titration/<class>/+/+.
QString classFilter(const QString& className);

// A topic of the wire taken apart; none for a topic outside it or with a name that is not valid.
struct TopicParts
{
    enum class Kind { Run, Reading, Status };
    QString className;
    QString bench;
    Kind kind;
};
std::optional<TopicParts> parseTopic(const QString& topic);
