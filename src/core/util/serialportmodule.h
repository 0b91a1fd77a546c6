#pragma once

// The serial-port module (zv_serialport.so beside the program): the drawer's
// serial line through Qt SerialPort, loaded the first time a drawer on a
// serial port is opened, so that the program starts without the serial-port
// libraries. The program and the module share plain functions only.
namespace zv
{

struct SerialPortModule {
    // Opens the device at the baud rate, 8 data bits, no parity, one stop
    // bit, no flow control; null when it cannot be opened.
    void *(*open)(const char *device, int baud);
    // Writes every byte and waits until they have left for the line.
    bool (*send)(void *port, const char *bytes, long long size);
    // Closes the port and frees it.
    void (*close)(void *port);
};

inline constexpr char SerialPortModuleFile[] = "zv_serialport.so";
// const SerialPortModule *zvSerialPortModule(): the module's functions.
inline constexpr char SerialPortModuleEntry[] = "zvSerialPortModule";

} // namespace zv
