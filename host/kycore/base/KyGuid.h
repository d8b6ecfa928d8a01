#pragma once

#include <QByteArray>
#include <QMetaType>
#include <QUuid>

/// A 128-bit identifier of a class or a device. The default one is null.
class KyGuid
{
public:
    KyGuid() = default;
    explicit KyGuid(const QUuid& uuid) : m_uuid(uuid) {}

    /// Reads 8-4-4-4-12 hexadecimal digits, with or without braces; anything else gives the null id.
    static KyGuid fromString(const QString& text) { return KyGuid(QUuid(text)); }
    /// Upper case, without braces.
    QString toString() const { return m_uuid.toString(QUuid::WithoutBraces).toUpper(); }

    bool isValid() const { return !m_uuid.isNull(); }
    bool operator==(const KyGuid& other) const { return m_uuid == other.m_uuid; }
    bool operator!=(const KyGuid& other) const { return m_uuid != other.m_uuid; }

private:
    QUuid m_uuid;
};

/// Makes an identifier from data: the same data gives the same id on every machine.
class KyDigest
{
public:
    void addText(const QString& text) { m_data += text.toUtf8(); }
    void addByte(unsigned char byte) { m_data += static_cast<char>(byte); }
    KyGuid toGuid() const;

private:
    QByteArray m_data;
};

Q_DECLARE_METATYPE(KyGuid)
