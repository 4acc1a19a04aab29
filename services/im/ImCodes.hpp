#pragma once
// Numeric codes of the messaging service. The app compares several of them as
// plain numbers (types 0/1/2, body kinds 1-5, delivery 0-3, errors 1002, 1014,
// 1041, call status 5, end reason 3), so every value here is part of the interface.

namespace im {

// A conversation's kind; messages carry the same kind.
enum class ImConversationType : int { Chat = 0, GroupChat = 1, ChatRoom = 2 };
using ImMessageType = ImConversationType;

enum class ImBodyKind : int { Text = 1, Image = 2, Video = 3, Location = 4, Voice = 5, File = 6, Command = 7 };

enum class ImDeliveryState : int { Pending = 0, Delivering = 1, Delivered = 2, Failed = 3 };

enum class ImDownloadState : int { Downloading = 0, Succeeded = 1, Failed = 2, NotStarted = 3 };

enum class ImConnectionState : int { Connected = 0, Disconnected = 1 };

enum class ImGroupStyle : int {
    PrivateOnlyOwnerInvite = 0,
    PrivateMemberCanInvite = 1,
    PublicJoinNeedApproval = 2,
    PublicOpenJoin = 3,
};

enum class ImGroupLeaveReason : int { UserLeft = 0, BeRemoved = 1, Destroyed = 2 };

enum class ImChatroomLeaveReason : int { Destroyed = 0, BeRemoved = 1 };

// Follow state of a buddy; the first one means neither side follows the other.
enum class ImBuddyFollowState : int { None = 0, To = 1, From = 2, Both = 3 };

enum class ImPushDisplayStyle : int { SimpleBanner = 0, MessageSummary = 1 };

enum class ImPushNoDisturbStatus : int { AllDay = 0, Custom = 1, Off = 2 };

enum class ImCallType : int { Voice = 0, Video = 1 };

enum class ImCallStatus : int {
    Disconnected = 0,
    Ringing = 1,      // outgoing, waiting for the callee
    Connecting = 2,   // answered, media being set up
    Connected = 3,
    Accepted = 4,     // media flowing both ways
    IncomingRinging = 5,
};

enum class ImCallEndReason : int { None = 0, NoResponse = 1, Reject = 2, Hangup = 3, Busy = 4, Failure = 5 };

enum class ImCallConnectType : int { None = 0, Direct = 1, Relay = 2 };

// Error codes. 1002, 1014 and 1041 are compared by the app; the rest only need
// to be distinct and stable.
namespace ImErrorCode {
inline constexpr int Failure = 1001;
inline constexpr int NotLoggedIn = 1002;
inline constexpr int InvalidArgument = 1003;
inline constexpr int AccountNotFound = 1004;
inline constexpr int BadCredentials = 1005;
inline constexpr int NameTaken = 1006;
inline constexpr int ServerUnreachable = 1007;
inline constexpr int Timeout = 1008;
inline constexpr int NetworkFailure = 1009;
inline constexpr int PermissionDenied = 1011;
inline constexpr int GroupNotFound = 1012;
inline constexpr int GroupFull = 1013;
inline constexpr int ForbiddenWords = 1014;
inline constexpr int MessageTooLarge = 1015;
inline constexpr int Blocked = 1016;
inline constexpr int NotMember = 1017;
inline constexpr int AlreadyMember = 1018;
inline constexpr int NotFound = 1019;
inline constexpr int Banned = 1020;
// One client address asked for more than its share (registrations, sessions).
inline constexpr int RateLimited = 1021;
// The receiver has as much waiting as it keeps from this sender: try later.
inline constexpr int QueueFull = 1022;
// The account (or the service) holds as much as it may: attachments, groups, bans.
inline constexpr int QuotaExceeded = 1023;
inline constexpr int CallBusy = 1030;
// The member called is not signed in anywhere: nothing can ring.
inline constexpr int CalleeOffline = 1031;
inline constexpr int ChatroomNotFound = 1040;
inline constexpr int AlreadyInChatroom = 1041;
inline constexpr int ChatroomFull = 1042;
inline constexpr int StorageFailure = 1050;
}  // namespace ImErrorCode

}  // namespace im
