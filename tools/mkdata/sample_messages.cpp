// The sample's texts of the platform message windows: the answers (page 9: sent, replied,
// knocked, requested, accepted, refused, ignored, marked; the ignore question; the titles and
// the handle-name label), the knock and failure lines (page 10) and the refusals (page 7). The
// same in both languages.
#include <string>

#include "tools/datapack/knock_picture.h"
#include "tools/mkdata/sample.h"

namespace mkdata {

std::string sampleMessagePageTexts(int page) {
  switch (page) {
    case kStrPageErrors:
      return R"(104: There are no messages.
117: You can answer this request later from the message list.
118: The sender's profile cannot be shown here.
119: Messages cannot be deleted here.
121: Another message request is still running.
160: That player is already your friend.
)";
    case kStrPageMessages:
      return R"(17: Your message was sent.
18: Your reply was sent.
19: Your knock was sent.
20: Your friend request was sent.
21: You accepted the friend request.
22: You refused the friend request.
23: You accepted the friend request and asked back.
24: The sender is now on your ignore list.
25: The message was marked as read.
26: Ignore this sender from now on?
28: Message
31: Reply
34: Handle name:
)";
    case kStrPageNetwork:
      return R"(33: {str 0} knocked.
45 args=1: The message could not be sent. ({num $1})
)";
    default: return "";
  }
}

// The knock pictures of races 1 and 2, faces 0 to 7.
void addKnockPictures(GameFileSet& files) {
  for (int race : {1, 2})
    for (int face = 0; face < 8; ++face)
      files.put(datapack::knockPictureFile(race, face), datapack::knockPicture(race, face),
                "race " + std::to_string(race) + "'s knock picture of face " + std::to_string(face));
}

void addMessageKinds(std::vector<datapack::AccountsFile::Message>& messages) {
  datapack::AccountsFile::Message knock{0x10002, 0, "Sample02", 0, 3, "Lou <Sample>", "Lou knocked."};
  knock.data = datapack::knockPicture(1, 0);
  messages.push_back(knock);
  messages.push_back({0x10002, 0, "Sample02", 0, 9, "Accepted", "Glad to be friends."});
  messages.push_back({0x10002, 0, "Sample02", 0, 10, "Refused", "Sorry."});
  datapack::AccountsFile::Message locked{0, 0, "Service", 0, 0, "Survey", "Thank you for playing."};
  locked.noReply = true;
  messages.push_back(locked);
}

}  // namespace mkdata
