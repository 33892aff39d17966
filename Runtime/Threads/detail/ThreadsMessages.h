#pragma once
// Every text the thread, job and command-stream code logs, in one place so the
// code and its tests agree. Kept as literals so printf format checking still works.

// Semaphores ("open", "close", "wait on", "post to").
#define ZZ_MSG_SEMAPHORE_FAILED "Failed to %s a semaphore (errno:%d)\n"

// Threads.
#define ZZ_MSG_THREAD_JOIN_SELF "***Thread '%s' tried to join itself!***"
#define ZZ_MSG_THREAD_JOIN_FAILED "Error joining threads: %d"
#define ZZ_MSG_THREAD_START_FAILED "Failed to start thread '%s' (error:%d)"
#define ZZ_MSG_THREAD_STACK_SIZE_FAILED "Failed to set the stack size of thread '%s' to %zu bytes (error:%d)"
#define ZZ_MSG_THREAD_DESTROYED_RUNNING "Thread '%s' destroyed before WaitForExit; joining it now"
#define ZZ_MSG_THREAD_GETSCHEDPARAM "pthread_getschedparam(m_Thread, &policy, &param)"
#define ZZ_MSG_THREAD_SETSCHEDPARAM "pthread_setschedparam(m_Thread, policy, &param)"

// Job scheduler.
#define ZZ_MSG_JOB_TOO_MANY_GROUPS "JobScheduler: too many job groups"
#define ZZ_MSG_JOB_INVALID_GROUP "Invalid job group ID"
#define ZZ_MSG_JOB_GROUP_NOT_RESERVED "JobScheduler: job group %d is not reserved; call BeginGroup first"
#define ZZ_MSG_JOB_GROUP_FULL "JobScheduler: job group %d holds %d jobs; submit at most the count given to BeginGroup"
#define ZZ_MSG_JOB_NEGATIVE_COUNT "JobScheduler: a job group cannot hold %d jobs"

// Command stream buffer.
#define ZZ_MSG_STREAM_TOO_LARGE "CommandStreamBuffer: a %u-byte value does not fit in the %u-byte ring"
#define ZZ_MSG_STREAM_DEADLOCK "CommandStreamBuffer: writer and reader wait on each other (more than the ring's %u bytes between SubmitWrite and ReleaseRead); the stream is stopped"
#define ZZ_MSG_STREAM_WRITE_PAST_END "CommandStreamBuffer: writing %u bytes past the end of a %u-byte fixed buffer"
#define ZZ_MSG_STREAM_READ_PAST_END "CommandStreamBuffer: reading %u bytes past the end of the data (%u bytes available)"
#define ZZ_MSG_STREAM_GROW_FAILED "CommandStreamBuffer: could not grow the buffer to %u bytes"
#define ZZ_MSG_STREAM_BAD_ARGUMENT "CommandStreamBuffer: alignment must be a power of two and the chunk size above 0"
