/*
 * Runs a single test against the tester server and keeps its outcome in m_Status. The constructor
 * starts a separate peer and connects it; Poll drains that peer's packets, and the accepted
 * connection leads to RequestTest, which starts NAT detection or sends the manager's port. The
 * outcome arrives as a packet in Poll or from outside through FinishFromHost. m_TestMode doubles
 * as the running flag: once it is 0, Poll only returns the stored status.
 */
#include "Runtime/Network/ConnectionTester.h"

#include "Runtime/Network/NetworkLog.h"
#include "Runtime/Network/NetworkManager.h"
#include "platform/raknet/BitStream.h"
#include "platform/raknet/MessageIdentifiers.h"
#include "platform/raknet/NatTypeDetectionClient.h"
#include "platform/raknet/RakPeerInterface.h"

#include <ctime>

using namespace RakNet;

// Mode 0 means finished, so a mode of 0 or below becomes 2, the port test; otherwise Poll would
// return without reading a packet. A failed startup or connect ends the test right here, and the
// first Poll then returns kError.
ConnectionTester::ConnectionTester(const SystemAddress& tester, int32_t mode, NetworkManager& manager)
    : m_TestMode(mode <= 0 ? 2 : mode), m_Address(tester), m_StartTime(int32_t(std::time(nullptr))), m_Manager(manager)
{
    m_Peer = RakNetworkFactory::GetRakPeerInterface();
    m_NatTypeDetection = std::make_unique<NatTypeDetectionClient>();
    m_Peer->AttachPlugin(m_NatTypeDetection.get());
    SocketDescriptor sd(0, nullptr);
    if (!m_Peer->Startup(1, 30, &sd, 1) ||
        !m_Peer->Connect(tester.ToString(false).c_str(), tester.port, "", 0, 0, 12, 500, 0))
    {
        NetworkInfo("Failed to connect to connection tester at %s", tester.ToString().c_str());
        Finish(kError);
    }
}

// The plugin is detached before it is freed, and the peer is destroyed last, so the peer is not
// left with a pointer to a dead plugin.
ConnectionTester::~ConnectionTester()
{
    m_Peer->DetachPlugin(m_NatTypeDetection.get());
    m_NatTypeDetection.reset();
    RakNetworkFactory::DestroyRakPeerInterface(m_Peer);
}

void ConnectionTester::RequestTest()
{
    if (m_TestMode == 1)
    {
        NetworkInfo("Starting NAT connection test.");
        m_NatTypeDetection->DetectNATType(m_Address);
        return;
    }
    BitStream request;
    request.Write(uint8_t(kConnectionTestRequest));
    request.Write(int32_t(m_Manager.GetPort()));
    m_Peer->Send(&request, HIGH_PRIORITY, RELIABLE, 0, m_Address, false);
    NetworkInfo("Connection Tester requesting test on external IP and port %d", int(m_Manager.GetPort()));
}

// Setting the mode to 0 stops the timeout as well as the packet loop, so a later Poll cannot
// replace the result with kError.
void ConnectionTester::EndTest()
{
    m_TestMode = 0;
    m_Peer->Shutdown(200, 0, LOW_PRIORITY);
}

void ConnectionTester::Finish(int32_t status)
{
    m_Status = status;
    EndTest();
}

void ConnectionTester::FinishFromHost(int32_t status)
{
    m_Status = status;
    EndTest();
}

int32_t ConnectionTester::Poll()
{
    // Counted in whole seconds: a test started at 1000 still runs at 1060 and times out at 1061.
    if (m_TestMode > 0 && std::time(nullptr) - m_StartTime > kTimeoutSeconds)
    {
        NetworkAlwaysLog("Timeout during connection test");
        m_Status = kError;
        m_TestMode = 0;
        return kError;
    }
    if (!m_Peer->IsActive() || m_TestMode <= 0)
        return m_Status;
    while (Packet* p = m_Peer->Receive())
    {
        const std::string sender = p->systemAddress.ToString();
        switch (p->length > 0 ? p->data[0] : 0)
        {
        case ID_CONNECTION_REQUEST_ACCEPTED:
            RequestTest();
            break;
        case ID_ALREADY_CONNECTED:
            NetworkInfo("Already connected to connection tester, attempting to trigger new test.");
            RequestTest();
            break;
        case ID_CONNECTION_ATTEMPT_FAILED:
            NetworkInfo("Failed to connect to connection tester at %s", sender.c_str());
            Finish(kError);
            break;
        case ID_NO_FREE_INCOMING_CONNECTIONS:
            NetworkError("The connection tester is not accepting new connections, test finished.");
            Finish(kError);
            break;
        case ID_DISCONNECTION_NOTIFICATION:
            NetworkInfo("Disconnected from connection tester.");
            Finish(kError);
            break;
        case ID_CONNECTION_LOST:
            NetworkError("Lost connection to connection tester.");
            Finish(kError);
            break;
        case ID_CONNECTION_BANNED:
            NetworkInfo("The connection tester has banned this connection.");
            Finish(kError);
            break;
        case ID_NAT_TYPE_DETECTION_RESULT:
        {
            static const int32_t kStatusForType[] = {kPublicIPIsConnectable, kNATPunchthroughFullCone,
                                                     kNATPunchthroughAddressRestrictedCone,
                                                     kLimitedNATPunchthroughPortRestricted,
                                                     kLimitedNATPunchthroughSymmetric};
            // The second byte indexes the table above, so type 3 gives
            // kLimitedNATPunchthroughPortRestricted. A packet without that byte reads as 0xFF and
            // takes the error branch, like every type above 4.
            uint8_t type = p->length >= 2 ? p->data[1] : 0xFF;
            if (type < 5)
                m_Status = kStatusForType[type];
            else
            {
                NetworkError("Connection Tester returned invalid NAT type.");
                m_Status = kError;
            }
            EndTest();
            break;
        }
        case kConnectionTestUnreachable:
            m_Status = kPublicIPPortBlocked;
            EndTest();
            break;
        default:
            NetworkInfo("Received invalid message type %d from connection tester at %s", int(p->data[0]),
                        sender.c_str());
            break;
        }
        // The packet goes back to the peer even when its case has just shut the peer down; the
        // check that follows then leaves the loop.
        m_Peer->DeallocatePacket(p);
        if (!m_Peer->IsActive())
            break;
    }
    return m_Status;
}
