#pragma once

#include <QValidator>

/// Accepts text that can be a path: no control characters and none of the characters that file systems reserve.
/// `fixup` replaces each such character by "_".
class KyPathValidator : public QValidator
{
    Q_OBJECT

public:
    explicit KyPathValidator(QObject* parent = nullptr);

    State validate(QString& text, int& position) const override;
    void fixup(QString& text) const override;

protected:
    /// Characters that the text may not hold, besides control characters.
    virtual QString forbiddenCharacters() const { return "<>:\"|?*\\"; }
};

/// A path below a folder: "/" separates folder names, but the path may not start with one or climb out with "..".
class KySubPathValidator : public KyPathValidator
{
    Q_OBJECT

public:
    using KyPathValidator::KyPathValidator;

    State validate(QString& text, int& position) const override;
    void fixup(QString& text) const override;
};

/// One file or folder name: "/" is not allowed either.
class KyFileNameValidator : public KySubPathValidator
{
    Q_OBJECT

public:
    using KySubPathValidator::KySubPathValidator;

protected:
    QString forbiddenCharacters() const override { return KySubPathValidator::forbiddenCharacters() + '/'; }
};
