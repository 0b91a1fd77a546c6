/*
 * Checks a process-wide command registry by changing the live tables and then looking up or
 * opening entries through them. The fixture copies the openers before each test and puts them back
 * afterwards; a test that replaces a command must first call keep() with its name, since the table
 * itself is not copied.
 */
#include "gui/util/commandregistry.h"

#include <gtest/gtest.h>
#include <optional>

namespace commandregistry_test
{

using namespace zv;

namespace
{

// Leaves the program's registry as it found it.
class Registry : public ::testing::Test
{
protected:
    void SetUp() override { m_openers = commandOpeners(); }
    void TearDown() override
    {
        // Also drops the opener the first test wires, whose lambda refers to a local that is gone
        // by now.
        commandOpeners() = m_openers;
        if (m_saved)
            registerCommand(*m_saved, nullptr);
    }
    void keep(const QString &name)
    {
        if (const Command *c = findCommand(name))
            m_saved = *c;
    }

    QHash<QString, Opener> m_openers;
    // A copy, since registering the name again replaces the entry findCommand points to; empty if
    // the name was unknown.
    std::optional<Command> m_saved;
};

} // namespace

TEST_F(Registry, ARegistrationAgainReplacesTheEntryAndKeepsAWiredOpener)
{
    const QString name = QStringLiteral("Menu_base_hykjb");
    keep(name);
    // The size check below needs a name already in the table, as a new one would add an entry.
    ASSERT_TRUE(m_saved);
    const size_t before = commandTable().size();

    int opened = 0;
    registerCommand(menuCommand("Menu_base_hykjb", QStringLiteral("级别"), QStringLiteral("base_hykjbset"),
                                QStringLiteral("Tfrmhyjb_set")),
                    [&](const CommandCall &) { ++opened; });
    EXPECT_EQ(commandTable().size(), before);
    EXPECT_EQ(findCommand(name)->caption, QStringLiteral("级别"));

    // A second command on the same window, registered without an opener, shares the wired one.
    registerCommand(menuCommand("Menu_base_hykjb", QStringLiteral("会员卡级别设置(&D)"),
                                QStringLiteral("base_hykjbset"), QStringLiteral("Tfrmhyjb_set")),
                    nullptr);
    // Opens by window, not command name; the count reaches 1 only if the null opener left the
    // lambda wired.
    EXPECT_TRUE(openTarget(QStringLiteral("Tfrmhyjb_set")));
    EXPECT_EQ(opened, 1);
}

TEST_F(Registry, ATargetWithoutAnOpenerOpensNothing)
{
    registerOpener(QStringLiteral("Tfrm_not_built"), nullptr);
    // The null opener still leaves a key, so the two refusals below cover different cases: present
    // but empty, and absent.
    EXPECT_TRUE(commandOpeners().contains(QStringLiteral("Tfrm_not_built")));
    EXPECT_FALSE(openTarget(QStringLiteral("Tfrm_not_built")));
    EXPECT_FALSE(openTarget(QStringLiteral("Tfrm_never_registered")));
    commandOpeners().remove(QStringLiteral("Tfrm_not_built"));
}

} // namespace commandregistry_test
