#pragma once
// The work items of the three transfer threads. A manager owns the task it was
// given; the download and redirect tasks are posted as the object of their
// notification, so they are reference counted (one reference, the manager's).
#include <cstdint>
#include <string>

#include "engine/Ref.h"

class DownLoadTask : public engine::Ref {
public:
    DownLoadTask(std::string url, std::string localPath, int32_t imgType, int32_t imgID)
        : url_(std::move(url)), localPath_(std::move(localPath)), imgType_(imgType), imgID_(imgID) {}

    const std::string& getUrl() const { return url_; }
    void setUrl(const std::string& v) { url_ = v; }
    const std::string& getLocalPath() const { return localPath_; }
    void setLocalPath(const std::string& v) { localPath_ = v; }
    int32_t getImgType() const { return imgType_; }
    void setImgType(int32_t v) { imgType_ = v; }
    int32_t getImgID() const { return imgID_; }
    void setImgID(int32_t v) { imgID_ = v; }

    // Set by the download thread: whether the file is now at localPath.
    bool succeeded() const { return succeeded_; }
    void setSucceeded(bool v) { succeeded_ = v; }

private:
    std::string url_;
    std::string localPath_;
    int32_t imgType_;
    int32_t imgID_;
    bool succeeded_ = false;
};

class RedirectTask : public engine::Ref {
public:
    RedirectTask(std::string url, int32_t imgID) : url_(std::move(url)), imgID_(imgID) {}

    const std::string& getUrl() const { return url_; }
    void setUrl(const std::string& v) { url_ = v; }
    int32_t getImgID() const { return imgID_; }
    void setImgID(int32_t v) { imgID_ = v; }
    const std::string& getUrlAfterRedirect() const { return urlAfterRedirect_; }
    void setUrlAfterRedirect(const std::string& v) { urlAfterRedirect_ = v; }

private:
    std::string url_;
    int32_t imgID_;
    std::string urlAfterRedirect_;
};

class UploadTask {
public:
    UploadTask(std::string url, std::string filePath, std::string userID, std::string sessionID)
        : url_(std::move(url)), filePath_(std::move(filePath)), userID_(std::move(userID)),
          sessionID_(std::move(sessionID)) {}

    const std::string& getUrl() const { return url_; }
    void setUrl(const std::string& v) { url_ = v; }
    const std::string& getFilePath() const { return filePath_; }
    void setFilePath(const std::string& v) { filePath_ = v; }
    const std::string& getUserID() const { return userID_; }
    void setUserID(const std::string& v) { userID_ = v; }
    const std::string& getSessionID() const { return sessionID_; }
    void setSessionID(const std::string& v) { sessionID_ = v; }

private:
    std::string url_;
    std::string filePath_;
    std::string userID_;
    std::string sessionID_;
};
