#pragma once

#include <QString>

/// Names a file of the content library, as in "/data/Vendor/Product/Item/file".
class KyUri
{
public:
    explicit KyUri(const QString& filePath = {}) : m_filePath(filePath) {}

    QString getFilePath() const { return m_filePath; }

private:
    QString m_filePath;
};

/// Where an element came from, and whether it still equals what is stored there.
class KySceneAsset
{
public:
    KyUri getAssetUri() const { return m_assetUri; }
    void setAssetUri(const KyUri& uri, bool cloudEncrypted = false)
    {
        m_assetUri = uri;
        m_cloudEncrypted = cloudEncrypted;
        m_assetModified = false;
    }
    bool isFromCloudEncryptedFile() const { return m_cloudEncrypted; }
    bool isAssetModified() const { return m_assetModified; }

protected:
    ~KySceneAsset() = default;
    void markAssetModified() { m_assetModified = true; }

private:
    KyUri m_assetUri;
    bool m_cloudEncrypted = false;
    bool m_assetModified = false;
};
