package cellblock.test;

/** A plug-in class that lacks most of the operations: opening it must fail, naming what is missing. */
public final class IncompletePlugin {
    private IncompletePlugin() {}

    public static void init() {}

    public static String getUserInfo() {
        return "{}";
    }

    /** Takes an int where the plug-in's trigger takes Strings. */
    public static void trigger(String eventName, int value) {}
}
