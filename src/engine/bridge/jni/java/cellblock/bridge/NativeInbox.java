package cellblock.bridge;

/**
 * The game's door for platform code written in Java: a plug-in answers the game by posting a text
 * message to a method of a named scene node, from any thread. The game queues it and delivers it on
 * its own thread between frames. Log lines from any thread end up in the game's log.
 */
public final class NativeInbox {
    /** Log levels of {@link #log}. */
    public static final int INFO = 0, WARNING = 1, ERROR = 2;

    private NativeInbox() {}

    /** Queues {@code payload} for method {@code method} of the scene node {@code node}. */
    public static native void post(String node, String method, String payload);

    /** Writes a line to the game's log under the channel "java"; secrets are masked there. */
    public static native void log(int level, String text);
}
