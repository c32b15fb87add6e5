// SPDX-License-Identifier: MIT
#include "classtopics.h"

#include <QStringList>

namespace {

bool allowed(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9')
        || c == u'-' || c == u'_';
}

const QString kRoot = QStringLiteral("titration");

} // namespace

QString nameProblem(const QString& name, const QString& what)
{
    if (name.isEmpty())
        return QStringLiteral("the %1 name is empty").arg(what);
    if (name.size() > kLongestName)
        return QStringLiteral("the %1 name is longer than %2 characters")
            .arg(what)
            .arg(kLongestName);
    for (const QChar c : name) {
        if (!allowed(c)) {
            return QStringLiteral("the %1 name '%2' may hold only letters, digits, '-' and '_'")
                .arg(what, name.toHtmlEscaped().left(kLongestName));
        }
    }
    return {};
}

BenchTopics benchTopics(const QString& className, const QString& bench)
{
    Q_ASSERT(isValidName(className) && isValidName(bench));
    const QString base = kRoot + u'/' + className + u'/' + bench + u'/';
    return { base + QStringLiteral("run"), base + QStringLiteral("reading"),
        base + QStringLiteral("status") };
}

QString classFilter(const QString& className)
{
    Q_ASSERT(isValidName(className));
    return kRoot + u'/' + className + QStringLiteral("/+/+");
}

std::optional<TopicParts> parseTopic(const QString& topic)
{
    const QStringList parts = topic.split(u'/');
    if (parts.size() != 4 || parts[0] != kRoot || !isValidName(parts[1]) || !isValidName(parts[2]))
        return std::nullopt;
    TopicParts out { parts[1], parts[2], TopicParts::Kind::Run };
    if (parts[3] == u"run")
        out.kind = TopicParts::Kind::Run;
    else if (parts[3] == u"reading")
        out.kind = TopicParts::Kind::Reading;
    else if (parts[3] == u"status")
        out.kind = TopicParts::Kind::Status;
    else
        return std::nullopt;
    return out;
}
