/*
 * Checks paths in two layers: single characters against a set that subclasses can extend, then
 * whole folder names for paths that must stay below a folder. Each `fixup` repairs what its
 * `validate` objects to.
 */
#include "kycore/ui/KyPathValidator.h"

namespace {

bool climbsOut(const QString& path)
{
    // Compares whole parts, so "a/../b" climbs out but "a..b" does not.
    return path.startsWith('/') || path.split('/').contains("..");
}

} // namespace

KyPathValidator::KyPathValidator(QObject* parent) : QValidator(parent) {}

QValidator::State KyPathValidator::validate(QString& text, int&) const
{
    const QString forbidden = forbiddenCharacters();
    for (const QChar character : text) {
        if (character.category() == QChar::Other_Control || forbidden.contains(character))
            return Invalid;
    }
    return Acceptable;
}

void KyPathValidator::fixup(QString& text) const
{
    const QString forbidden = forbiddenCharacters();
    for (QChar& character : text) {
        if (character.category() == QChar::Other_Control || forbidden.contains(character))
            character = '_';
    }
}

QValidator::State KySubPathValidator::validate(QString& text, int& position) const
{
    const State state = KyPathValidator::validate(text, position);
    // ".." may still become "..name" while it is typed.
    return state == Acceptable && climbsOut(text) ? Intermediate : state;
}

void KySubPathValidator::fixup(QString& text) const
{
    // Characters go first, then "..", then leading slashes: "/a/../b:" becomes "/a/../b_",
    // "/a/_/b_" and at last "a/_/b_". Where "/" is forbidden too, it is already "_" before the
    // split.
    KyPathValidator::fixup(text);
    QStringList parts = text.split('/');
    for (QString& part : parts) {
        if (part == "..")
            part = "_";
    }
    text = parts.join('/');
    while (text.startsWith('/'))
        text.remove(0, 1);
}
